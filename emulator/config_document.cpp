#include "emulator/config_document.h"

#include "base/texts.h"
#include "emulator/cleanup_script.h"
#include "emulator/config_template.h"

namespace zolvan {

namespace {

constexpr wchar_t kLineEnd[] = L"\r\n";
constexpr int kEchoDashLines = 16;  // clears the emulator's banner off the screen

}  // namespace

std::wstring BatchLiteral(const std::wstring& text)
{
    std::wstring literal;
    literal.reserve(text.size());
    for (wchar_t c : text) {
        literal += c;
        if (c == L'%')
            literal += c;
    }
    return literal;
}

std::wstring ComposeConfigDocument(const StartupValues& values, const PlayerSettings& settings)
{
    std::wstring document = WithPlayerSettings(ConfigTemplate(), settings);
    document += L"ECHO ON";
    document += kLineEnd;
    for (int i = 0; i < kEchoDashLines; ++i) {
        document += L"ECHO -";
        document += kLineEnd;
    }
    // A drive is mounted with its own access, which plays the CD's music; an
    // image through DOSBox's reader, which plays a CUE sheet's audio tracks.
    const Platform& platform = values.platform;
    if (values.cdImage.empty() && platform.quotesCdRoot)
        document += L"MOUNT " + values.cdLetter + L" \"" + BatchLiteral(values.cdRoot) + L"\"" + platform.cdMountOptions;
    else if (values.cdImage.empty())
        document += L"MOUNT " + values.cdLetter + L" " + values.cdRoot + platform.cdMountOptions;
    else
        document += L"IMGMOUNT " + values.cdLetter + L" \"" + BatchLiteral(values.cdImage) + L"\" -t iso";
    document += kLineEnd;
    document += L"MOUNT B \"" + BatchLiteral(values.appFolder) + L"\"";
    document += kLineEnd;
    document += L"ECHO ON";
    document += kLineEnd;
    document += L"B:";
    document += kLineEnd;
    document += kLineEnd;
    document += L"ZOLQEB.EXE ver=" + values.language;
    document += kLineEnd;
    document += values.mountedSheet.empty() ? CleanupScript() : CleanupScriptDeleting(kMountedSheetTail + 1);
    return document;
}

}  // namespace zolvan
