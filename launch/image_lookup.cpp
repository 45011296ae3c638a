#include "launch/image_lookup.h"

#include <algorithm>
#include <string_view>

#include "base/paths.h"
#include "base/texts.h"
#include "disc/cue_sheet.h"

namespace zolvan {

namespace {

// Images that DOSBox 0.74-3 cannot mount but that players make of a CD. A
// BIN serves only with the sheet that describes it.
constexpr std::wstring_view kUnplayableExtensions[] = {L".ccd", L".img", L".sub", L".mds",
                                                       L".mdf", L".nrg", L".chd", L".bin"};

// A CUE sheet, whatever its extension, is read as one: digital re-releases
// name theirs .ins or .inst, beside a data track named .gog.
constexpr std::wstring_view kCueSheetExtensions[] = {L".cue", L".ins", L".inst"};

// Letter case as DOS ignores it: the ASCII letters only.
wchar_t AsciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring AsciiLowered(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
    return text;
}

bool EndsWith(const std::wstring& text, std::wstring_view tail)
{
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsIsoName(const std::wstring& name)
{
    return EndsWith(AsciiLowered(name), L".iso");
}

template <std::size_t kCount>
bool HasExtensionOf(const std::wstring& name, const std::wstring_view (&extensions)[kCount])
{
    const std::wstring lowered = AsciiLowered(name);
    return std::any_of(std::begin(extensions), std::end(extensions),
                       [&](std::wstring_view extension) { return EndsWith(lowered, extension); });
}

bool IsUnplayableName(const std::wstring& name)
{
    return HasExtensionOf(name, kUnplayableExtensions);
}

// The files the sheet names, lowered. A sheet the emulator would refuse
// still names its files: it is told what is wrong with it when it is opened.
// One that cannot be read names none.
std::vector<std::wstring> NamedBy(System& system, const std::wstring& sheet)
{
    OpenedFile opened = system.OpenReadable(sheet);
    if (!opened.file || opened.file->Size() > kMaxCueSheetBytes)
        return {};
    std::string text(static_cast<std::size_t>(opened.file->Size()), '\0');
    if (!opened.file->ReadAt(0, text.data(), text.size()).ok())
        return {};
    std::vector<std::wstring> names;
    for (const std::string& name : CueFileNames(text))
        names.push_back(AsciiLowered(std::wstring(name.begin(), name.end())));
    return names;
}

}  // namespace

bool IsCueSheetName(const std::wstring& name)
{
    return HasExtensionOf(name, kCueSheetExtensions);
}

ImageLookup LookForImages(System& system, const std::wstring& folder)
{
    std::vector<std::wstring> names = system.FileNamesIn(folder);
    // A sheet the launcher wrote for DOSBox, left by a game that did not end
    // through its clean-up, is a copy of the player's: not an image of its
    // own. Only where the launcher writes one.
    if (system.ThePlatform().namesDifferByCase)
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::wstring& name) {
                                       return AsciiLowered(name) == AsciiLowered(kMountedSheetTail + 1);
                                   }),
                    names.end());
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](wchar_t x, wchar_t y) { return AsciiLower(x) < AsciiLower(y); });
    });

    std::vector<std::wstring> named;
    for (const std::wstring& name : names) {
        if (IsCueSheetName(name)) {
            const std::vector<std::wstring> parts = NamedBy(system, InFolder(folder, L"\\" + name));
            named.insert(named.end(), parts.begin(), parts.end());
        }
    }
    ImageLookup lookup;
    for (const std::wstring& name : names) {
        const bool namedByASheet = std::find(named.begin(), named.end(), AsciiLowered(name)) != named.end();
        if (IsCueSheetName(name) || (IsIsoName(name) && !namedByASheet))
            lookup.images.push_back(name);
    }
    if (lookup.images.empty()) {
        const auto unplayable = std::find_if(names.begin(), names.end(), IsUnplayableName);
        if (unplayable != names.end())
            lookup.unplayable = *unplayable;
    }
    return lookup;
}

}  // namespace zolvan
