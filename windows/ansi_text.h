// Text as DOSBox reads it: 8-bit, in the system's ANSI code page.
#pragma once

#include <optional>
#include <string>

namespace zolvan {

// The text in the ANSI code page, or nothing when a character has no exact
// equal there: a substitute would name a folder that does not exist.
std::optional<std::string> ToAnsi(const std::wstring& text);

}  // namespace zolvan
