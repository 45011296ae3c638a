#include "linux/text_bytes.h"

#include <cstring>

namespace zolvan {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapeBase = 0xDC00;  // + byte, for bytes 0x80..0xFF

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at `at` and its code point, or 0
// when the bytes there are not one (overlong forms and surrogates included).
std::size_t DecodeOne(const std::string& bytes, std::size_t at, char32_t& c)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    char32_t least;
    if (lead < 0x80)
        return c = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, c = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, c = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, c = lead & 0x07, least = 0x10000;
    else
        return 0;
    if (at + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || IsSurrogate(c))
        return 0;
    return length;
}

std::wstring Decode(const std::string& bytes, bool escapeInvalid)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(bytes, at, c);
        if (length == 0) {
            const auto invalid = static_cast<unsigned char>(bytes[at]);
            text += static_cast<wchar_t>(escapeInvalid ? kEscapeBase + invalid : kReplacement);
            ++at;
        } else {
            text += static_cast<wchar_t>(c);
            at += length;
        }
    }
    return text;
}

}  // namespace

std::optional<std::string> Utf8Of(const std::wstring& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c > 0x10FFFF || IsSurrogate(c))
            return std::nullopt;
        AppendUtf8(bytes, c);
    }
    return bytes;
}

std::wstring TextOfUtf8(const std::string& bytes)
{
    return Decode(bytes, false);
}

std::string PathBytes(const std::wstring& path)
{
    std::string bytes;
    bytes.reserve(path.size());
    for (wchar_t w : path) {
        const auto c = static_cast<char32_t>(w);
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF)
            bytes += static_cast<char>(c - kEscapeBase);
        else
            AppendUtf8(bytes, c > 0x10FFFF || IsSurrogate(c) ? kReplacement : c);
    }
    return bytes;
}

std::wstring PathOfBytes(const std::string& bytes)
{
    return Decode(bytes, true);
}

std::wstring ErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r: it returns the sentence, in `buffer` or not.
    const char* sentence = strerror_r(error, buffer, sizeof buffer);
    std::wstring text = TextOfUtf8(sentence);
    if (!text.empty() && text.back() != L'.')
        text += L'.';
    return text;
}

}  // namespace zolvan
