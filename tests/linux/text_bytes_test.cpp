/*
 * Tests the conversions between wide text and UTF-8 bytes: strict encoding that refuses what UTF-8
 * cannot carry, lenient decoding that turns bad bytes into U+FFFD, path conversions that must give
 * a non-UTF-8 name back unchanged, and the system object's ANSI length and text conversions. Each
 * table case runs under SCOPED_TRACE so a failure names its case.
 */
#include "linux/text_bytes.h"

#include <gtest/gtest.h>

#include "linux/linux_system.h"

namespace zolvan {
namespace {

struct Utf8Case {
    const char* what;
    std::wstring text;
    std::string bytes;
};

TEST(Utf8, EncodesAndDecodesEveryLength)
{
    // Each case is checked both ways, once as plain text and once as a path, so every conversion
    // must agree on valid UTF-8, empty input included.
    const Utf8Case cases[] = {
        {"ascii", L"dosbox.conf", "dosbox.conf"},
        {"two bytes", L"Jeu d\u00E9j\u00E0 lanc\u00E9", "Jeu d\xC3\xA9j\xC3\xA0 lanc\xC3\xA9"},
        {"three bytes", L"\u20AC \u65E5\u672C", "\xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC"},
        {"four bytes", std::wstring(1, static_cast<wchar_t>(0x1F3AE)), "\xF0\x9F\x8E\xAE"},
        {"empty", L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8Of(c.text), c.bytes);
        EXPECT_EQ(TextOfUtf8(c.bytes), c.text);
        EXPECT_EQ(PathBytes(c.text), c.bytes);
        EXPECT_EQ(PathOfBytes(c.bytes), c.text);
    }
}

TEST(Utf8, TextUtf8CannotHoldHasNoEncoding)
{
    // The two surrogate range ends and the first value past U+10FFFF, each appended after a valid
    // "a" so the whole string must be refused.
    for (wchar_t c : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF), static_cast<wchar_t>(0x110000)}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(Utf8Of(std::wstring(L"a") + c), std::nullopt);
    }
}

TEST(Utf8, InvalidBytesReadAsReplacementCharacters)
{
    // Each bad byte becomes its own U+FFFD, so the truncated E2 82 gives two and the encoded
    // surrogate gives three.
    const struct {
        const char* what;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"latin-1 byte", "caf\xE9", L"caf\uFFFD"},
        {"truncated sequence", "a\xE2\x82", L"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation", "\x80x", L"\uFFFDx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextOfUtf8(c.bytes), c.text);
    }
}

// A file name that is not UTF-8 must name the same file when handed back.
TEST(Utf8, PathsKeepBytesThatAreNotUtf8)
{
    const std::string name = "/cd/caf\xE9/\xFF\xC3\xA9";
    EXPECT_EQ(PathBytes(PathOfBytes(name)), name);
}

TEST(AnsiText, LengthIsUtf8BytesAndNothingForALoneSurrogate)
{
    LinuxSystem system(nullptr);
    // Eight ASCII bytes for C:\JEUX\, then É, T, É at 2+1+2 bytes: 13.
    EXPECT_EQ(system.AnsiLength(L"C:\\JEUX\\\u00C9T\u00C9"), 13u);
    EXPECT_EQ(system.AnsiLength(std::wstring(L"x") + static_cast<wchar_t>(0xDC80)), std::nullopt);
    EXPECT_EQ(system.FromAnsi("r\xC3\xA9glage \xFF"), L"r\u00E9glage \uFFFD");
    EXPECT_EQ(system.ShortPath(L"/home/player/zolvan"), std::nullopt);
}

}  // namespace
}  // namespace zolvan
