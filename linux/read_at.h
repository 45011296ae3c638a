// Reading a file or device at an offset, as the core's readers want it.
#pragma once

#include <cstdint>

#include "base/system.h"

namespace zolvan {

// Reads exactly `count` bytes at `offset` of `fd`, or says why not; reaching
// the end first fails with `endReason`.
Outcome ReadExactlyAt(int fd, std::uint64_t offset, void* into, std::size_t count, const wchar_t* endReason);

}  // namespace zolvan
