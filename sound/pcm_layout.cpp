#include "pcm_layout.h"

#include <algorithm>
#include <cstring>

namespace sound {
namespace {

// WAV's format tags, and the sub-format of WAVE_FORMAT_EXTENSIBLE.
constexpr std::uint16_t tag_pcm = 1, tag_ms_adpcm = 2, tag_float = 3, tag_a_law = 6, tag_mu_law = 7,
                        tag_ima_adpcm = 0x11, tag_extensible = 0xFFFE;
// The most of MS ADPCM's predictor pairs a format chunk may give.
constexpr int max_coefficients = 256;

bool is(const std::uint8_t* id, const char* name) { return std::memcmp(id, name, 4) == 0; }

// Walks the chunks of a RIFF or FORM file from `offset`, each an id, a
// 32-bit size and its data padded to an even length, handing each to
// `chunk` with its id, data offset and size as the header gives it.
template <typename Visit>
void walk_chunks(HeaderReader& file, std::int64_t offset, bool big_endian, Visit chunk) {
    std::uint8_t header[8];
    while (file.get(offset, header, sizeof header)) {
        const std::int64_t size = big_endian ? big32(header + 4) : little32(header + 4);
        const std::int64_t data = offset + 8;
        if (!chunk(header, data, size)) return;
        offset = data + size + (size & 1);
    }
}

// The integer part of an 80-bit IEEE extended number, or 0 if outside 1..2^31.
int extended_to_int(const std::uint8_t* p) {
    int exponent = ((p[0] & 0x7F) << 8 | p[1]) - 16383;
    std::uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | p[i];
    if ((p[0] & 0x80) || exponent < 0 || exponent > 30) return 0;
    return static_cast<int>(mantissa >> (63 - exponent));
}

bool common_fields_usable(const PcmLayout& layout) {
    return layout.channels >= 1 && layout.channels <= max_channels && layout.rate >= lowest_rate &&
           layout.rate <= highest_rate;
}

// One sample a container: `bits` of value in `container` bytes, which the
// block of a frame holds once a channel.
bool set_samples(PcmLayout& layout, Encoding encoding, int bits, int container) {
    const bool fits = encoding == Encoding::float_little || encoding == Encoding::float_big
                          ? bits == container * 8 && (container == 4 || container == 8)
                          : bits >= 1 && bits <= container * 8 && container >= 1 && container <= 4;
    if (!fits) return false;
    layout.encoding = encoding;
    layout.container = container;
    layout.block_bytes = container * layout.channels;
    layout.block_frames = 1;
    return true;
}

// WAV's format chunk, `size` bytes of it read into `fmt`.
bool read_wav_format(const std::uint8_t* fmt, std::int64_t size, PcmLayout& layout) {
    std::uint16_t tag = little16(fmt);
    layout.channels = little16(fmt + 2);
    layout.rate = static_cast<int>(std::min<std::uint32_t>(little32(fmt + 4), 1u << 30));
    const int block_align = little16(fmt + 12);
    int bits = little16(fmt + 14);
    const int extra = size >= 18 ? little16(fmt + 16) : 0;
    if (tag == tag_extensible) {
        if (size < 40 || extra < 22) return false;
        if (little16(fmt + 18) != 0) bits = std::min<int>(bits, little16(fmt + 18));  // the valid bits
        layout.speaker_mask = little32(fmt + 20);
        tag = little16(fmt + 24);
    }
    if (!common_fields_usable(layout) || block_align == 0) return false;
    const int channels = layout.channels;
    switch (tag) {
    case tag_pcm:
    case tag_float:
    case tag_a_law:
    case tag_mu_law: {
        // The container is the block's share a channel; a block padded
        // past the samples' bytes keeps each value in its most significant
        // bits, as WAVE_FORMAT_EXTENSIBLE's valid bits are kept.
        if (block_align % channels != 0) return false;
        const int container = block_align / channels;
        if (tag == tag_float) return set_samples(layout, Encoding::float_little, container * 8, container);
        if (tag == tag_a_law || tag == tag_mu_law)
            return container == 1 && set_samples(layout, tag == tag_a_law ? Encoding::a_law : Encoding::mu_law, 8, 1);
        if (bits > container * 8) return false;
        return set_samples(layout, container == 1 ? Encoding::unsigned_int : Encoding::signed_little, bits, container);
    }
    case tag_ima_adpcm: {
        // A header of 4 bytes a channel, then 4-byte words of 8 samples of
        // each channel in turn; the header holds the first sample.
        const int words = block_align - 4 * channels;
        if (bits != 4 || words <= 0 || words % (4 * channels) != 0) return false;
        int frames = words * 2 / channels + 1;
        if (extra >= 2 && size >= 20 && little16(fmt + 18) >= 1) frames = std::min<int>(frames, little16(fmt + 18));
        layout.encoding = Encoding::ima_adpcm;
        layout.block_bytes = block_align;
        layout.block_frames = frames;
        return true;
    }
    case tag_ms_adpcm: {
        // A header of 7 bytes a channel that holds two samples, then a
        // nibble a sample, the channels in turn.
        const int nibbles = (block_align - 7 * channels) * 2;
        if (bits != 4 || nibbles < 0 || extra < 4 || size < 22) return false;
        const int count = little16(fmt + 20);
        if (count < 7 || count > max_coefficients || size < 22 + 4 * count) return false;
        int frames = nibbles / channels + 2;
        if (little16(fmt + 18) >= 2) frames = std::min<int>(frames, little16(fmt + 18));
        layout.coefficients.clear();
        for (int i = 0; i < 2 * count; ++i)
            layout.coefficients.push_back(static_cast<std::int16_t>(little16(fmt + 22 + 2 * i)));
        layout.encoding = Encoding::ms_adpcm;
        layout.block_bytes = block_align;
        layout.block_frames = frames;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

bool read_wav_layout(HeaderReader& file, PcmLayout& layout) {
    layout = PcmLayout();
    bool format_seen = false, usable = true;
    walk_chunks(file, 12, false, [&](const std::uint8_t* id, std::int64_t data, std::int64_t size) {
        if (is(id, "fmt ") && !format_seen) {
            if (size < 16) return usable = false;
            std::uint8_t fmt[22 + 4 * max_coefficients] = {};
            const std::int64_t read = std::min<std::int64_t>(size, sizeof fmt);
            if (!file.get(data, fmt, static_cast<std::size_t>(read))) return usable = false;
            usable = read_wav_format(fmt, read, layout);
            format_seen = true;
        } else if (is(id, "fact") && size >= 4) {
            std::uint8_t frames[4];
            if (!file.get(data, frames, sizeof frames)) return usable = false;
            layout.frames = little32(frames);
        } else if (is(id, "data") && layout.data_offset < 0) {
            layout.data_offset = data;
            layout.data_bytes = size;
        }
        return usable && !(format_seen && layout.data_offset >= 0);
    });
    // Only compressed samples need the fact chunk's count.
    if (layout.encoding != Encoding::ima_adpcm && layout.encoding != Encoding::ms_adpcm) layout.frames = -1;
    return usable && format_seen && layout.data_offset >= 0 && !file.failed();
}

bool read_aiff_layout(HeaderReader& file, PcmLayout& layout) {
    layout = PcmLayout();
    std::uint8_t form[12];
    if (!file.get(0, form, sizeof form)) return false;
    const bool compressed_kind = is(form + 8, "AIFC");
    bool common_seen = false, usable = true;
    walk_chunks(file, 12, true, [&](const std::uint8_t* id, std::int64_t data, std::int64_t size) {
        if (is(id, "COMM") && !common_seen) {
            std::uint8_t common[22] = {};
            if (size < (compressed_kind ? 22 : 18) || !file.get(data, common, compressed_kind ? 22 : 18))
                return usable = false;
            common_seen = true;
            layout.channels = big16(common);
            layout.frames = big32(common + 2);
            layout.rate = extended_to_int(common + 8);
            const int bits = big16(common + 6);
            if (!common_fields_usable(layout)) return usable = false;
            const std::uint8_t* kind = common + 18;
            const int bytes = (bits + 7) / 8;
            if (!compressed_kind || is(kind, "NONE") || is(kind, "twos"))
                usable = set_samples(layout, Encoding::signed_big, bits, bytes);
            else if (is(kind, "sowt"))
                usable = set_samples(layout, Encoding::signed_little, bits, bytes);
            else if (is(kind, "raw "))
                usable = set_samples(layout, Encoding::unsigned_int, 8, 1);
            else if (is(kind, "in24") || is(kind, "in32"))
                usable = set_samples(layout, Encoding::signed_big, is(kind, "in24") ? 24 : 32, is(kind, "in24") ? 3 : 4);
            else if (is(kind, "23ni") || is(kind, "42ni"))
                usable = set_samples(layout, Encoding::signed_little, is(kind, "23ni") ? 24 : 32, is(kind, "23ni") ? 3 : 4);
            else if (is(kind, "fl32") || is(kind, "FL32"))
                usable = set_samples(layout, Encoding::float_big, 32, 4);
            else if (is(kind, "fl64") || is(kind, "FL64"))
                usable = set_samples(layout, Encoding::float_big, 64, 8);
            else if (is(kind, "ulaw") || is(kind, "ULAW"))
                usable = set_samples(layout, Encoding::mu_law, 8, 1);
            else if (is(kind, "alaw") || is(kind, "ALAW"))
                usable = set_samples(layout, Encoding::a_law, 8, 1);
            else
                usable = false;
        } else if (is(id, "SSND") && layout.data_offset < 0 && size >= 8) {
            std::uint8_t sound[8];
            if (!file.get(data, sound, sizeof sound)) return usable = false;
            const std::int64_t skip = big32(sound);
            if (size - 8 - skip < 0) return usable = false;
            layout.data_offset = data + 8 + skip;
            layout.data_bytes = size - 8 - skip;
        }
        return usable && !(common_seen && layout.data_offset >= 0);
    });
    return usable && common_seen && layout.data_offset >= 0 && !file.failed();
}

}  // namespace sound
