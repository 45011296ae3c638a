// Random access to the bytes of one file of a CD image (an .iso, a .bin).
// The disc reader does no file I/O of its own: the Win32 side implements this
// over a file handle, the tests over memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolvan {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The file's length in bytes.
    virtual std::uint64_t Size() = 0;

    // Reads exactly `count` bytes at `offset` into `into`; false when it
    // cannot (past the end, a read error), with `into` then undefined.
    virtual bool ReadAt(std::uint64_t offset, void* into, std::size_t count) = 0;
};

}  // namespace zolvan
