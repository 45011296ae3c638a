#include "probe.h"

#include <cstring>

#include "detect.h"
#include "pcm_layout.h"

namespace sound {
namespace {

bool channels_and_rate_play(int channels, std::uint32_t rate) {
    return channels >= 1 && channels <= max_channels && rate >= std::uint32_t(lowest_rate) && rate <= std::uint32_t(highest_rate);
}

// The first packet of the Ogg stream's first page, `bytes` of it.
bool first_ogg_packet(HeaderReader& file, std::uint8_t* into, std::size_t bytes) {
    std::uint8_t segments = 0;
    return file.get(26, &segments, 1) && file.get(27 + segments, into, bytes);
}

// Vorbis's identification header: version 0, the channels, the rate.
bool vorbis_plays(HeaderReader& file) {
    std::uint8_t head[16];
    return first_ogg_packet(file, head, sizeof head) && little32(head + 7) == 0 &&
           channels_and_rate_play(head[11], little32(head + 12));
}

// Opus's head: a version of major 0, the channels; opusfile gives stereo at
// 48 kHz whatever the stream's own rate was.
bool opus_plays(HeaderReader& file) {
    std::uint8_t head[19];
    return first_ogg_packet(file, head, sizeof head) && (head[8] & 0xF0) == 0 && head[9] >= 1 &&
           head[9] <= max_channels && (head[18] != 0 || head[9] <= 2);
}

// FLAC's STREAMINFO, the first metadata block: rate (20 bits), channels
// less one (3), bits a sample less one (5), then the sample count.
bool flac_plays(HeaderReader& file) {
    const std::int64_t start = after_id3v2(file);
    std::uint8_t block[4 + 4 + 18];
    if (!file.get(start, block, sizeof block) || (block[4] & 0x7F) != 0) return false;
    const std::uint8_t* packed = block + 8 + 10;
    const std::uint32_t rate = std::uint32_t(packed[0]) << 12 | packed[1] << 4 | packed[2] >> 4;
    const int channels = ((packed[2] >> 1) & 7) + 1;
    const int bits = ((packed[2] & 1) << 4 | packed[3] >> 4) + 1;
    return channels_and_rate_play(channels, rate) && bits >= 4;
}

}  // namespace

Probe probe(Bytes& bytes, const char* name) {
    HeaderReader file(bytes);
    Probe result;
    result.format = detect(file, name);
    PcmLayout layout;
    bool plays = false;
    switch (result.format) {
    case Format::vorbis: plays = vorbis_plays(file); break;
    case Format::opus: plays = opus_plays(file); break;
    case Format::flac: plays = flac_plays(file); break;
    case Format::mp3: plays = true; break;  // libmpg123 gives stereo at every MPEG rate
    case Format::wav: plays = read_wav_layout(file, layout); break;
    case Format::aiff: plays = read_aiff_layout(file, layout); break;
    case Format::unknown: break;
    }
    result.verdict = file.failed() ? Verdict::unread : plays ? Verdict::plays : Verdict::unplayable;
    return result;
}

}  // namespace sound
