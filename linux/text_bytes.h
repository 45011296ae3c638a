// The launcher's text (std::wstring, UTF-32 here) and the system's bytes
// (UTF-8 names, paths and files), both ways.
//
// Names on a Linux file system are bytes, not always UTF-8. So that every
// name read from a folder can be handed back to the system, paths decode each
// byte that is not part of valid UTF-8 as a lone surrogate U+DC80..U+DCFF,
// and encode such a surrogate back as its byte. Text meant for the user or a
// file replaces such bytes with U+FFFD instead, and cannot be encoded when it
// holds a lone surrogate or a value beyond U+10FFFF.
#pragma once

#include <optional>
#include <string>

namespace zolvan {

// Strict UTF-8; nothing for a code point UTF-8 cannot hold.
std::optional<std::string> Utf8Of(const std::wstring& text);

// UTF-8 decoded; each byte of an invalid sequence becomes U+FFFD.
std::wstring TextOfUtf8(const std::string& bytes);

// A path's bytes and back, lossless for any name the system gives.
std::string PathBytes(const std::wstring& path);
std::wstring PathOfBytes(const std::string& bytes);

// The system's own sentence for an errno value, as strerror gives it.
std::wstring ErrorText(int error);

}  // namespace zolvan
