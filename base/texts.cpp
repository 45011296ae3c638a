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

}  // namespace zolvan
