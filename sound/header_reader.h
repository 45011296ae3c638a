// Reads of a file's headers, which tell a short file from a failed read:
// a header cut off by the end of the file is no header, while a read that
// fails within the file leaves the question open.
#ifndef ZOLVAN_SOUND_HEADER_READER_H
#define ZOLVAN_SOUND_HEADER_READER_H

#include <cstddef>
#include <cstdint>

#include "probe.h"

namespace sound {

class HeaderReader {
public:
    explicit HeaderReader(Bytes& bytes) : bytes_(bytes) {}
    std::int64_t size() const { return bytes_.size(); }
    // Exactly `count` bytes at `offset`; false when they are not all in the
    // file, or when the read fails, which failed() then tells.
    bool get(std::int64_t offset, void* into, std::size_t count) {
        if (offset < 0 || offset > size() || static_cast<std::uint64_t>(size() - offset) < count) return false;
        if (bytes_.read_at(offset, into, count)) return true;
        failed_ = true;
        return false;
    }
    bool failed() const { return failed_; }

private:
    Bytes& bytes_;
    bool failed_ = false;
};

inline std::uint32_t little32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
inline std::uint16_t little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t big32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
inline std::uint16_t big16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

}  // namespace sound

#endif
