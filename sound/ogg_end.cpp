/*
 * Checks that an Ogg file's last page ends exactly at the end of the file and carries the
 * end-of-stream flag.
 */
#include <cstring>
#include <vector>

#include "pcm_source.h"

namespace sound {

bool ogg_ends_whole(File& file) {
    // A page holds at most 27 + 255 + 255 * 255 bytes.
    const std::int64_t longest_page = 27 + 255 + 255 * 255;
    std::int64_t start = file.size() > longest_page ? file.size() - longest_page : 0;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(file.size() - start));
    if (tail.size() < 27 || !file.read_at(start, tail.data(), tail.size())) return false;
    // Scanning back from the last offset with room for a 27-byte header, the first "OggS" found
    // decides: its segment table must fit, and its lacing sizes must add up to exactly the bytes
    // left.
    for (std::size_t at = tail.size() - 27 + 1; at-- > 0;) {
        if (std::memcmp(tail.data() + at, "OggS", 4) != 0) continue;
        std::size_t segments = tail[at + 26];
        if (at + 27 + segments > tail.size()) return false;
        std::size_t end = at + 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) end += tail[at + 27 + i];
        const bool end_of_stream = (tail[at + 5] & 4) != 0;
        return end == tail.size() && end_of_stream;
    }
    return false;
}

}  // namespace sound
