// Measures each language's status text in the status label's own font, at
// 96 dots per inch: "face <name>", the face the system gave for it, then one
// line of "<language> <width> <height>" in pixels, then "label <width>
// <height>", the label's size. A text wider than the label would wrap and be
// cut. With a font file as its argument it adds that font for itself first,
// such as Wine's own Tahoma, which Wine does not find by itself everywhere.
//
// Built by tests/CMakeLists.txt with the program's bitness.
#include <windows.h>

#include <cstdio>

#include "base/texts.h"
#include "base/window_settings.h"
#include "windows/status_font.h"

int wmain(int argc, wchar_t** argv)
{
    constexpr int kDpi = 96;
    if (argc > 1 && AddFontResourceExW(argv[1], FR_PRIVATE, nullptr) == 0) {
        std::printf("error: no font in %ls\n", argv[1]);
        return 1;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = zolvan::CreateStatusFont(kDpi);
    if (!dc || !font || !SelectObject(dc, font)) {
        std::printf("error %lu\n", GetLastError());
        return 1;
    }
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    std::printf("face %ls\n", face);
    for (const zolvan::Language language : zolvan::kLanguages) {
        const std::wstring text = zolvan::StatusText(language);
        SIZE size;
        if (!GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) {
            std::printf("error %lu\n", GetLastError());
            return 1;
        }
        std::printf("%d %ld %ld\n", static_cast<int>(language), size.cx, size.cy);
    }
    const zolvan::TwipRect& r = zolvan::kStatusLabelRect;
    std::printf("label %d %d\n", MulDiv(r.width, kDpi, zolvan::kTwipsPerInch),
                MulDiv(r.height, kDpi, zolvan::kTwipsPerInch));
    return 0;
}
