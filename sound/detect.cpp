/*
 * Sorts a file into a Format by its content: container magic at offset 0 first, then, past any
 * ID3v2 tags, FLAC's magic or MPEG audio frames within the first 8192 bytes. detect drives the
 * rest: after_id3v2 finds where to look, mpeg_frames scans that window using mpeg_frame_bytes to
 * size each candidate frame, and the file name matters only when a single frame header is all that
 * turns up.
 */
#include "detect.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace sound {
namespace {

// How far into a file (after its ID3v2 tags) MPEG frames are looked for.
constexpr std::size_t mpeg_window = 8192;

// False when the magic would run past the end of data, so a buffer too short never matches.
bool starts_with(const std::vector<std::uint8_t>& data, std::size_t at, const char* magic) {
    std::size_t length = std::strlen(magic);
    return at + length <= data.size() && std::memcmp(data.data() + at, magic, length) == 0;
}

// The Ogg stream's first packet, whole in its first page.
Format ogg_kind(HeaderReader& file) {
    std::uint8_t page[27 + 255 + 8];
    if (!file.get(0, page, 27)) return Format::unknown;
    // Byte 26 is the segment count; that many lacing bytes follow the 27-byte header, and the 8
    // bytes after them open the first packet, enough for either the 7- or the 8-byte signature.
    std::size_t segments = page[26];
    if (!file.get(27, page + 27, segments + 8)) return Format::unknown;
    const std::uint8_t* packet = page + 27 + segments;
    if (std::memcmp(packet, "\x01vorbis", 7) == 0) return Format::vorbis;
    if (std::memcmp(packet, "OpusHead", 8) == 0) return Format::opus;
    return Format::unknown;
}

bool mp3_extension(const char* name) {
    // A null name, or one with no dot, has no extension to match.
    const char* dot = name != nullptr ? std::strrchr(name, '.') : nullptr;
    if (dot == nullptr) return false;
    std::string extension;
    for (const char* c = dot + 1; *c; ++c) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return extension == "mp3" || extension == "mp2" || extension == "mpga";
}

// Two MPEG frames in a row within the window; or, when `lone` is enough,
// a single header.
bool mpeg_frames(const std::vector<std::uint8_t>& data, bool lone) {
    // A candidate is confirmed only when a second valid header sits exactly one frame length later
    // with the same version and layer bits (the protection bit masked off) and the same
    // sample-rate bits.
    for (std::size_t at = 0; at + 4 <= data.size(); ++at) {
        std::size_t bytes = mpeg_frame_bytes(data.data() + at);
        if (bytes == 0) continue;
        if (lone) return true;
        std::size_t next = at + bytes;
        if (next + 4 <= data.size() && mpeg_frame_bytes(data.data() + next) != 0 &&
            (data[next + 1] & 0xFE) == (data[at + 1] & 0xFE) && (data[next + 2] & 0x0C) == (data[at + 2] & 0x0C))
            return true;
    }
    return false;
}

}  // namespace

// Each tag's 10-byte header gives its size in 7-bit bytes, plus a 10-byte
// footer if flagged.
std::int64_t after_id3v2(HeaderReader& file) {
    std::int64_t offset = 0;
    std::uint8_t header[10];
    while (file.get(offset, header, sizeof header) && std::memcmp(header, "ID3", 3) == 0) {
        // A size byte with its top bit set cannot hold a 7-bit size, so the walk stops at this
        // tag.
        if ((header[6] | header[7] | header[8] | header[9]) & 0x80) break;
        // Example: size bytes 00 00 02 01 give 2 << 7 | 1 = 257, so a tag without a footer moves
        // the offset by 267.
        std::int64_t size = (std::int64_t(header[6]) << 21) | (header[7] << 14) | (header[8] << 7) | header[9];
        offset += 10 + size + ((header[5] & 0x10) ? 10 : 0);
    }
    return offset;
}

std::size_t mpeg_frame_bytes(const std::uint8_t* h) {
    static const int v1_rates[3][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},   // layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},      // layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};      // layer III
    static const int v2_rates[2][16] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},      // layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};          // layers II, III
    static const int sample_rates[3] = {44100, 48000, 32000};
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    int version = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    int layer = 4 - ((h[1] >> 1) & 3);  // 4: reserved
    int bitrate_index = h[2] >> 4, rate_index = (h[2] >> 2) & 3;
    // The reserved version, layer, rate and emphasis values, and bit-rate indexes 0 (free) and 15,
    // are no frame.
    if (version == 1 || layer == 4 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3 || (h[3] & 3) == 2)
        return 0;
    bool v1 = version == 3;
    long kbps = v1 ? v1_rates[layer - 1][bitrate_index] : v2_rates[layer == 1 ? 0 : 1][bitrate_index];
    // MPEG 2 halves the table's rate and MPEG 2.5 quarters it: index 0 gives 22050 or 11025 Hz.
    long rate = sample_rates[rate_index] >> (v1 ? 0 : version == 2 ? 1 : 2);
    long padding = (h[2] >> 1) & 1;
    if (layer == 1) return static_cast<std::size_t>((12 * kbps * 1000 / rate + padding) * 4);
    long per_kbps = (layer == 3 && !v1) ? 72 : 144;
    return static_cast<std::size_t>(per_kbps * kbps * 1000 / rate + padding);
}

Format detect(HeaderReader& file, const char* name) {
    std::vector<std::uint8_t> head(12);
    // A file under 12 bytes skips the container checks but can still hold FLAC magic or an MPEG
    // frame.
    if (file.get(0, head.data(), head.size())) {
        if (starts_with(head, 0, "OggS")) return ogg_kind(file);
        if (starts_with(head, 0, "RIFF") && starts_with(head, 8, "WAVE")) return Format::wav;
        if (starts_with(head, 0, "FORM") && (starts_with(head, 8, "AIFF") || starts_with(head, 8, "AIFC")))
            return Format::aiff;
    }
    std::int64_t start = after_id3v2(file);
    std::int64_t window = file.size() - start;
    // Tags that reach or pass the end of the file leave nothing to look at.
    if (window <= 0) return Format::unknown;
    head.resize(static_cast<std::size_t>(window < std::int64_t(mpeg_window) ? window : mpeg_window));
    if (!file.get(start, head.data(), head.size())) return Format::unknown;
    if (starts_with(head, 0, "fLaC")) return Format::flac;
    // The strict two-frame test comes first; the extension only admits a lone header.
    if (mpeg_frames(head, false) || (mp3_extension(name) && mpeg_frames(head, true))) return Format::mp3;
    return Format::unknown;
}

}  // namespace sound
