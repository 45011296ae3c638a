#include "base/texts.h"

namespace zolvan {

namespace {

// Puts the system's reason on a paragraph of its own below our sentence.
std::wstring WithReason(const std::wstring& sentence, const std::wstring& reason)
{
    return sentence + L"\r\n\r\n" + reason;
}

constexpr wchar_t kMoveAdvice[] =
    L"Please move the folder to one of your own, for example C:\\Games\\Zolvan, and start "
    L"Zolvan.exe from there.";

std::wstring StartAgainAfter(const std::wstring& advice)
{
    return advice + L" and start Zolvan.exe again.";
}


std::wstring Tenths(std::int64_t tenths)
{
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10) + L" MB";
}

}  // namespace

std::wstring MegabytesRoundedUp(std::int64_t bytes)
{
    // Tenths of 1,048,576 bytes, by exact integer arithmetic.
    return Tenths((bytes * 10 + 1024 * 1024 - 1) / (1024 * 1024));
}

std::wstring MegabytesRoundedDown(std::int64_t bytes)
{
    return Tenths(bytes * 10 / (1024 * 1024));
}

std::wstring NotEnoughSpaceMessage(const std::wstring& volume, const std::wstring& folder,
                                   std::int64_t bytesNeeded, std::int64_t bytesFree)
{
    return WithReason(L"There is not enough free space on " + volume +
                          L" for the game files of Zolvan Zazo, so the game cannot start. They need " +
                          MegabytesRoundedUp(bytesNeeded) + L" in " + folder + L", and " +
                          MegabytesRoundedDown(bytesFree) + L" are free.",
                      StartAgainAfter(L"Please free some space on " + volume) +
                          L" The game files are deleted again when the game ends.");
}

std::wstring CdFileNotReadMessage(const std::wstring& file, const std::wstring& reason)
{
    return WithReason(WithReason(L"The file " + file +
                                     L" could not be read from the CD, so Zolvan Zazo cannot start.",
                                 reason),
                      StartAgainAfter(L"The CD may be dirty or scratched. Please wipe it clean with a "
                                      L"soft, dry cloth, from the middle outwards,"));
}

std::wstring CdGoneMessage(const std::wstring& drive, const std::wstring& file,
                           const std::wstring& reason)
{
    return WithReason(WithReason(L"The CD of Zolvan Zazo is no longer in " + drive +
                                     L", so the file " + file +
                                     L" could not be copied and the game cannot start.",
                                 reason),
                      StartAgainAfter(L"Please put the CD back in"));
}

std::wstring CopyNotWrittenMessage(const std::wstring& file, const std::wstring& reason,
                                   WriteTrouble trouble, const std::wstring& volume)
{
    const std::wstring message = ConfigNotWrittenMessage(file, reason);
    switch (trouble) {
    case WriteTrouble::kDiskFull:
        return WithReason(message, StartAgainAfter(L"Please free some space on " + volume));
    case WriteTrouble::kInUse:
        return WithReason(message, StartAgainAfter(L"Another program is using the file. Please "
                                                   L"close that program"));
    case WriteTrouble::kOther:
        break;
    }
    return message;
}

std::wstring FolderNotCreatedMessage(const std::wstring& folder, const std::wstring& reason)
{
    return WithReason(L"The game folder " + folder +
                          L" is missing and could not be created, so Zolvan Zazo cannot start.",
                      reason);
}

std::wstring ConfigNotWrittenMessage(const std::wstring& file, const std::wstring& reason)
{
    return WithReason(L"The file " + file + L" could not be written, so Zolvan Zazo cannot start.",
                      reason);
}

std::wstring EmulatorNotStartedMessage(const std::wstring& program, const std::wstring& reason)
{
    return WithReason(L"DOSBox could not be started from " + program + L".", reason);
}

std::wstring FolderNotWritableMessage(const std::wstring& folder, const std::wstring& reason)
{
    return WithReason(WithReason(L"Windows does not let Zolvan Zazo write in its folder " + folder +
                                     L", so the game cannot start.",
                                 reason),
                      kMoveAdvice);
}

std::wstring NoDosNameMessage(const std::wstring& folder)
{
    return WithReason(L"DOSBox cannot use the folder " + folder +
                          L", whose path is too long or has letters that DOSBox cannot read, so "
                          L"Zolvan Zazo cannot start.",
                      L"Please move the folder to a shorter path, for example C:\\Games\\Zolvan, or "
                      L"rename it with plain letters, and start Zolvan.exe from there.");
}

namespace {

constexpr wchar_t kImageAdvice[] =
    L"Please make the image anew from the CD of Zolvan Zazo, or insert the CD, and start Zolvan.exe again.";

}  // namespace

std::wstring SeveralImagesMessage(const std::wstring& folder, const std::vector<std::wstring>& names)
{
    std::wstring list;
    for (const std::wstring& name : names)
        list += L"\r\n" + name;
    return WithReason(L"The folder " + folder + L" holds more than one CD image:" + list,
                      L"Zolvan Zazo plays from one image only. Please keep the image of the Zolvan Zazo CD "
                      L"in the folder, move the others elsewhere, and start Zolvan.exe again.");
}

std::wstring ImageNotOpenedMessage(const std::wstring& image, const std::wstring& reason)
{
    return WithReason(L"The CD image " + image + L" could not be opened, so Zolvan Zazo cannot start.", reason);
}

std::wstring NotTheGameImageMessage(const std::wstring& image)
{
    return WithReason(L"The CD image " + image + L" is not of the Zolvan Zazo CD: it holds no \\QEB\\ZOLQEB.EXE, "
                      L"so the game cannot start.",
                      L"Please put an image of the Zolvan Zazo CD in its place, or insert the CD, and start "
                      L"Zolvan.exe again.");
}

std::wstring ImageFileMissingMessage(const std::wstring& image, const std::wstring& file,
                                     const std::wstring& folder)
{
    return WithReason(L"The CD image " + image + L" names the file " + file + L", which is not in " + folder +
                          L", so Zolvan Zazo cannot start.",
                      L"Please put " + file + L" beside the image, and start Zolvan.exe again.");
}

std::wstring BrokenImageMessage(const std::wstring& image, const std::wstring& problem)
{
    return WithReason(L"The CD image " + image + L" cannot be read: " + problem + L". Zolvan Zazo cannot start "
                      L"from it.",
                      kImageAdvice);
}

std::wstring ImageFileNotReadMessage(const std::wstring& image, const std::wstring& file,
                                     const std::wstring& reason)
{
    return WithReason(WithReason(L"The file " + file + L" could not be read from the CD image " + image +
                                     L", so Zolvan Zazo cannot start.",
                                 reason),
                      kImageAdvice);
}

std::wstring ImageNoDosNameMessage(const std::wstring& image)
{
    return WithReason(L"DOSBox cannot use the CD image " + image +
                          L", whose path is too long or has letters that DOSBox cannot read, so "
                          L"Zolvan Zazo cannot start.",
                      L"Please rename the image with a short name of plain letters, such as ZOLVAN.ISO, or "
                      L"move the folder to a shorter path, for example C:\\Games\\Zolvan, and start "
                      L"Zolvan.exe again.");
}

}  // namespace zolvan
