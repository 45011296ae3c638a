#include "base/texts.h"

#include <initializer_list>
#include <string_view>

#include "base/text_tables.h"

namespace zolvan {

namespace {

struct Field {
    std::wstring_view name;
    std::wstring value;
};

// The text with each {name} that `fields` holds replaced by its value, in
// one pass: a value that holds braces itself, such as a folder named
// "{file}", stays as it is. A place without a field is left standing.
std::wstring FillFields(std::wstring_view text, std::initializer_list<Field> fields)
{
    std::wstring filled;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == L'{') {
            if (const std::size_t close = text.find(L'}', at); close != std::wstring_view::npos) {
                const std::wstring_view name = text.substr(at + 1, close - at - 1);
                const Field* field = nullptr;
                for (const Field& f : fields)
                    if (f.name == name)
                        field = &f;
                if (field) {
                    filled += field->value;
                    at = close + 1;
                    continue;
                }
            }
        }
        filled += text[at++];
    }
    return filled;
}

// The text with its places filled from `fields`, and those every text may
// have from the reader's system.
std::wstring Fill(const Reader& reader, std::wstring_view text, std::initializer_list<Field> fields)
{
    const Platform& platform = *reader.platform;
    // The home folder ends with the system's separator: "C:\\", "~/".
    const std::wstring home = platform.homeFolder;
    const std::wstring example = home + TextsIn(reader.language).gamesFolder + home.back() + L"Zolvan";
    std::wstring filled = FillFields(text, fields);
    return FillFields(filled, {{L"launcher", platform.launcherName}, {L"system", platform.systemName}, {L"example", example}});
}

std::wstring Tenths(const Reader& reader, std::int64_t tenths)
{
    return Fill(reader, TextsIn(reader.language).megabytes,
                {{L"whole", std::to_wstring(tenths / 10)}, {L"tenth", std::to_wstring(tenths % 10)}});
}

}  // namespace

std::wstring StatusText(Language language)
{
    return TextsIn(language).status;
}

std::wstring MissingCdMessage(const Reader& reader)
{
    return TextsIn(reader.language).missingCd;
}

std::wstring AlreadyRunningMessage(const Reader& reader)
{
    return TextsIn(reader.language).alreadyRunning;
}

std::wstring VolumeName(const Reader& reader, const std::wstring& path)
{
    if (path.size() >= 2 && path[1] == L':')
        return Fill(reader, TextsIn(reader.language).drive, {{L"letter", path.substr(0, 2)}});
    if (path.rfind(L"\\\\", 0) == 0) {
        const std::size_t share = path.find(L'\\', 2);
        const std::size_t end = share == std::wstring::npos ? share : path.find(L'\\', share + 1);
        return path.substr(0, end);
    }
    return path;
}

std::wstring MegabytesRoundedUp(const Reader& reader, std::int64_t bytes)
{
    // Tenths of 1,048,576 bytes, by exact integer arithmetic.
    return Tenths(reader, (bytes * 10 + 1024 * 1024 - 1) / (1024 * 1024));
}

std::wstring MegabytesRoundedDown(const Reader& reader, std::int64_t bytes)
{
    return Tenths(reader, bytes * 10 / (1024 * 1024));
}

std::wstring NotEnoughSpaceMessage(const Reader& reader, const std::wstring& folder, std::int64_t bytesNeeded,
                                   std::int64_t bytesFree, const std::wstring& volume)
{
    return Fill(reader, TextsIn(reader.language).notEnoughSpace,
                {{L"volume", VolumeName(reader, volume.empty() ? folder : volume)},
                 {L"folder", folder},
                 {L"needed", MegabytesRoundedUp(reader, bytesNeeded)},
                 {L"free", MegabytesRoundedDown(reader, bytesFree)}});
}

std::wstring CdFileNotReadMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason)
{
    return Fill(reader, TextsIn(reader.language).cdFileNotRead, {{L"file", file}, {L"reason", reason}});
}

std::wstring CdGoneMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason,
                           const std::wstring& volume)
{
    return Fill(reader, TextsIn(reader.language).cdGone,
                {{L"drive", VolumeName(reader, volume.empty() ? file : volume)}, {L"file", file}, {L"reason", reason}});
}

std::wstring CopyNotWrittenMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason,
                                   WriteTrouble trouble, const std::wstring& volume)
{
    const TextTable& texts = TextsIn(reader.language);
    switch (trouble) {
    case WriteTrouble::kDiskFull:
        return Fill(reader, texts.fileNotWrittenDiskFull,
                    {{L"file", file}, {L"reason", reason}, {L"volume", VolumeName(reader, volume.empty() ? file : volume)}});
    case WriteTrouble::kInUse:
        return Fill(reader, texts.fileNotWrittenInUse, {{L"file", file}, {L"reason", reason}});
    case WriteTrouble::kOther:
        break;
    }
    return ConfigNotWrittenMessage(reader, file, reason);
}

std::wstring FolderNotCreatedMessage(const Reader& reader, const std::wstring& folder, const std::wstring& reason)
{
    return Fill(reader, TextsIn(reader.language).folderNotCreated, {{L"folder", folder}, {L"reason", reason}});
}

std::wstring ConfigNotWrittenMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason)
{
    return Fill(reader, TextsIn(reader.language).fileNotWritten, {{L"file", file}, {L"reason", reason}});
}

std::wstring EmulatorNotStartedMessage(const Reader& reader, const std::wstring& program,
                                       const std::wstring& reason)
{
    return Fill(reader, TextsIn(reader.language).emulatorNotStarted, {{L"program", program}, {L"reason", reason}});
}

std::wstring FolderNotWritableMessage(const Reader& reader, const std::wstring& folder, const std::wstring& reason)
{
    return Fill(reader, TextsIn(reader.language).folderNotWritable, {{L"folder", folder}, {L"reason", reason}});
}

std::wstring NoDosNameMessage(const Reader& reader, const std::wstring& folder)
{
    return Fill(reader, TextsIn(reader.language).noDosName, {{L"folder", folder}});
}

std::wstring SeveralImagesMessage(const Reader& reader, const std::wstring& folder,
                                  const std::vector<std::wstring>& names)
{
    std::wstring list;
    for (const std::wstring& name : names)
        list += L"\r\n" + name;
    return Fill(reader, TextsIn(reader.language).severalImages, {{L"folder", folder}, {L"names", list}});
}

std::wstring ImageNotOpenedMessage(const Reader& reader, const std::wstring& image, const std::wstring& reason)
{
    return Fill(reader, TextsIn(reader.language).imageNotOpened, {{L"image", image}, {L"reason", reason}});
}

std::wstring NotTheGameImageMessage(const Reader& reader, const std::wstring& image)
{
    return Fill(reader, TextsIn(reader.language).notTheGameImage, {{L"image", image}});
}

std::wstring ImageFileMissingMessage(const Reader& reader, const std::wstring& image, const std::wstring& file,
                                     const std::wstring& folder)
{
    return Fill(reader, TextsIn(reader.language).imageFileMissing, {{L"image", image}, {L"file", file}, {L"folder", folder}});
}

std::wstring BrokenImageMessage(const Reader& reader, const std::wstring& image, ImageProblem problem)
{
    const TextTable& texts = TextsIn(reader.language);
    return Fill(reader, texts.brokenImage, {{L"image", image}, {L"problem", texts.imageProblems[static_cast<int>(problem)]}});
}

std::wstring ImageFileNotReadMessage(const Reader& reader, const std::wstring& image, const std::wstring& file,
                                     const std::wstring& reason)
{
    return Fill(reader, TextsIn(reader.language).imageFileNotRead, {{L"image", image}, {L"file", file}, {L"reason", reason}});
}

std::wstring ImageNoDosNameMessage(const Reader& reader, const std::wstring& image)
{
    return Fill(reader, TextsIn(reader.language).imageNoDosName, {{L"image", image}});
}

std::wstring UnplayableImageMessage(const Reader& reader, const std::wstring& image)
{
    return Fill(reader, TextsIn(reader.language).unplayableImage, {{L"image", image}});
}

std::wstring FileDataNotFoundReason(const Reader& reader)
{
    return TextsIn(reader.language).fileDataNotFound;
}

std::wstring SettingsLineMessage(const Reader& reader, const std::wstring& file, int line, const std::wstring& text,
                                 SettingsLineTrouble trouble)
{
    const TextTable& texts = TextsIn(reader.language);
    const wchar_t* sentence = trouble == SettingsLineTrouble::kAutoexec         ? texts.settingsAutoexec
                              : trouble == SettingsLineTrouble::kBeyondCodePage ? texts.settingsBeyondCodePage
                                                                                : texts.settingsLineNotRead;
    // A line of a file that is not text at all can be long: its start will do.
    constexpr std::size_t kShownCharacters = 100;
    const std::wstring shown = text.size() > kShownCharacters ? text.substr(0, kShownCharacters) + L"..." : text;
    return Fill(reader, sentence, {{L"line", std::to_wstring(line)}, {L"file", file}, {L"text", shown}});
}

std::wstring SettingsNotReadMessage(const Reader& reader, const std::wstring& file, const std::wstring& reason)
{
    return Fill(reader, TextsIn(reader.language).settingsNotRead, {{L"file", file}, {L"reason", reason}});
}

std::wstring SettingsTooLargeMessage(const Reader& reader, const std::wstring& file)
{
    return SettingsNotReadMessage(reader, file, TextsIn(reader.language).settingsTooLarge);
}

std::wstring AudioFileUnplayableMessage(const Reader& reader, const std::wstring& image, const std::wstring& file)
{
    return Fill(reader, TextsIn(reader.language).audioFileUnplayable, {{L"image", image}, {L"file", file}});
}

std::wstring CdDriveRefusedMessage(const Reader& reader, const std::wstring& device, const std::wstring& group)
{
    const TextTable& texts = TextsIn(reader.language);
    if (group.empty())
        return Fill(reader, texts.cdDriveRefusedNoGroup, {{L"device", device}});
    return Fill(reader, texts.cdDriveRefused, {{L"device", device}, {L"group", group}});
}

}  // namespace zolvan
