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
std::wstring Fill(std::wstring_view text, std::initializer_list<Field> fields)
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

std::wstring Tenths(Language language, std::int64_t tenths)
{
    return Fill(TextsIn(language).megabytes,
                {{L"whole", std::to_wstring(tenths / 10)}, {L"tenth", std::to_wstring(tenths % 10)}});
}

}  // namespace

std::wstring StatusText(Language language)
{
    return TextsIn(language).status;
}

std::wstring MissingCdMessage(Language language)
{
    return TextsIn(language).missingCd;
}

std::wstring AlreadyRunningMessage(Language language)
{
    return TextsIn(language).alreadyRunning;
}

std::wstring VolumeName(Language language, const std::wstring& path)
{
    if (path.size() >= 2 && path[1] == L':')
        return Fill(TextsIn(language).drive, {{L"letter", path.substr(0, 2)}});
    if (path.rfind(L"\\\\", 0) == 0) {
        const std::size_t share = path.find(L'\\', 2);
        const std::size_t end = share == std::wstring::npos ? share : path.find(L'\\', share + 1);
        return path.substr(0, end);
    }
    return path;
}

std::wstring MegabytesRoundedUp(Language language, std::int64_t bytes)
{
    // Tenths of 1,048,576 bytes, by exact integer arithmetic.
    return Tenths(language, (bytes * 10 + 1024 * 1024 - 1) / (1024 * 1024));
}

std::wstring MegabytesRoundedDown(Language language, std::int64_t bytes)
{
    return Tenths(language, bytes * 10 / (1024 * 1024));
}

std::wstring NotEnoughSpaceMessage(Language language, const std::wstring& folder, std::int64_t bytesNeeded,
                                   std::int64_t bytesFree)
{
    return Fill(TextsIn(language).notEnoughSpace,
                {{L"volume", VolumeName(language, folder)},
                 {L"folder", folder},
                 {L"needed", MegabytesRoundedUp(language, bytesNeeded)},
                 {L"free", MegabytesRoundedDown(language, bytesFree)}});
}

std::wstring CdFileNotReadMessage(Language language, const std::wstring& file, const std::wstring& reason)
{
    return Fill(TextsIn(language).cdFileNotRead, {{L"file", file}, {L"reason", reason}});
}

std::wstring CdGoneMessage(Language language, const std::wstring& file, const std::wstring& reason)
{
    return Fill(TextsIn(language).cdGone,
                {{L"drive", VolumeName(language, file)}, {L"file", file}, {L"reason", reason}});
}

std::wstring CopyNotWrittenMessage(Language language, const std::wstring& file, const std::wstring& reason,
                                   WriteTrouble trouble)
{
    const TextTable& texts = TextsIn(language);
    switch (trouble) {
    case WriteTrouble::kDiskFull:
        return Fill(texts.fileNotWrittenDiskFull,
                    {{L"file", file}, {L"reason", reason}, {L"volume", VolumeName(language, file)}});
    case WriteTrouble::kInUse:
        return Fill(texts.fileNotWrittenInUse, {{L"file", file}, {L"reason", reason}});
    case WriteTrouble::kOther:
        break;
    }
    return ConfigNotWrittenMessage(language, file, reason);
}

std::wstring FolderNotCreatedMessage(Language language, const std::wstring& folder, const std::wstring& reason)
{
    return Fill(TextsIn(language).folderNotCreated, {{L"folder", folder}, {L"reason", reason}});
}

std::wstring ConfigNotWrittenMessage(Language language, const std::wstring& file, const std::wstring& reason)
{
    return Fill(TextsIn(language).fileNotWritten, {{L"file", file}, {L"reason", reason}});
}

std::wstring EmulatorNotStartedMessage(Language language, const std::wstring& program,
                                       const std::wstring& reason)
{
    return Fill(TextsIn(language).emulatorNotStarted, {{L"program", program}, {L"reason", reason}});
}

std::wstring FolderNotWritableMessage(Language language, const std::wstring& folder, const std::wstring& reason)
{
    return Fill(TextsIn(language).folderNotWritable, {{L"folder", folder}, {L"reason", reason}});
}

std::wstring NoDosNameMessage(Language language, const std::wstring& folder)
{
    return Fill(TextsIn(language).noDosName, {{L"folder", folder}});
}

std::wstring SeveralImagesMessage(Language language, const std::wstring& folder,
                                  const std::vector<std::wstring>& names)
{
    std::wstring list;
    for (const std::wstring& name : names)
        list += L"\r\n" + name;
    return Fill(TextsIn(language).severalImages, {{L"folder", folder}, {L"names", list}});
}

std::wstring ImageNotOpenedMessage(Language language, const std::wstring& image, const std::wstring& reason)
{
    return Fill(TextsIn(language).imageNotOpened, {{L"image", image}, {L"reason", reason}});
}

std::wstring NotTheGameImageMessage(Language language, const std::wstring& image)
{
    return Fill(TextsIn(language).notTheGameImage, {{L"image", image}});
}

std::wstring ImageFileMissingMessage(Language language, const std::wstring& image, const std::wstring& file,
                                     const std::wstring& folder)
{
    return Fill(TextsIn(language).imageFileMissing, {{L"image", image}, {L"file", file}, {L"folder", folder}});
}

std::wstring BrokenImageMessage(Language language, const std::wstring& image, ImageProblem problem)
{
    const TextTable& texts = TextsIn(language);
    return Fill(texts.brokenImage, {{L"image", image}, {L"problem", texts.imageProblems[static_cast<int>(problem)]}});
}

std::wstring ImageFileNotReadMessage(Language language, const std::wstring& image, const std::wstring& file,
                                     const std::wstring& reason)
{
    return Fill(TextsIn(language).imageFileNotRead, {{L"image", image}, {L"file", file}, {L"reason", reason}});
}

std::wstring ImageNoDosNameMessage(Language language, const std::wstring& image)
{
    return Fill(TextsIn(language).imageNoDosName, {{L"image", image}});
}

std::wstring UnplayableImageMessage(Language language, const std::wstring& image)
{
    return Fill(TextsIn(language).unplayableImage, {{L"image", image}});
}

std::wstring FileDataNotFoundReason(Language language)
{
    return TextsIn(language).fileDataNotFound;
}

std::wstring SettingsLineMessage(Language language, const std::wstring& file, int line, const std::wstring& text,
                                 SettingsLineTrouble trouble)
{
    const TextTable& texts = TextsIn(language);
    const wchar_t* sentence = trouble == SettingsLineTrouble::kAutoexec         ? texts.settingsAutoexec
                              : trouble == SettingsLineTrouble::kBeyondCodePage ? texts.settingsBeyondCodePage
                                                                                : texts.settingsLineNotRead;
    // A line of a file that is not text at all can be long: its start will do.
    constexpr std::size_t kShownCharacters = 100;
    const std::wstring shown = text.size() > kShownCharacters ? text.substr(0, kShownCharacters) + L"..." : text;
    return Fill(sentence, {{L"line", std::to_wstring(line)}, {L"file", file}, {L"text", shown}});
}

std::wstring SettingsNotReadMessage(Language language, const std::wstring& file, const std::wstring& reason)
{
    return Fill(TextsIn(language).settingsNotRead, {{L"file", file}, {L"reason", reason}});
}

std::wstring SettingsTooLargeMessage(Language language, const std::wstring& file)
{
    return SettingsNotReadMessage(language, file, TextsIn(language).settingsTooLarge);
}

std::wstring AudioFileUnplayableMessage(Language language, const std::wstring& image, const std::wstring& file)
{
    return Fill(TextsIn(language).audioFileUnplayable, {{L"image", image}, {L"file", file}});
}

}  // namespace zolvan
