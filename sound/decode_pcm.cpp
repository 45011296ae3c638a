// Uncompressed PCM in RIFF/WAVE and AIFF/AIFC files, read by us: every
// chunk is checked against the file's size, and a data chunk that claims
// more than the file holds is cut to what is there, as damage.
#include <algorithm>
#include <cstring>
#include <vector>

#include "pcm_source.h"

namespace sound {
namespace {

std::uint32_t little32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t big32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
std::uint16_t big16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

std::int16_t signed8(std::uint8_t value) { return static_cast<std::int16_t>(static_cast<std::int8_t>(value) * 256); }

enum class Sample { unsigned8, signed_little, signed_big, float_little };

struct Layout {
    int rate = 0;
    int channels = 0;
    int bytes = 0;  // of one sample
    Sample kind = Sample::signed_little;
    std::int64_t data_offset = -1;
    std::int64_t data_bytes = 0;
    std::int64_t frames = -1;  // as the header says, where it says so
};

class PcmFileSource final : public PcmSource {
public:
    PcmFileSource(std::unique_ptr<File> file, const Layout& layout) : file_(std::move(file)), layout_(layout) {
        rate_ = layout.rate;
        channels_ = layout.channels;
        const std::int64_t block = block_bytes();
        const std::int64_t held = std::min(layout.data_bytes, file_->size() - layout.data_offset) / block;
        const std::int64_t claimed = layout.frames >= 0 ? layout.frames : layout.data_bytes / block;
        frames_ = std::min(held, claimed);
        damaged_ = held < claimed;
    }

    std::size_t read(std::int16_t* into, std::size_t count) override {
        const std::size_t block = static_cast<std::size_t>(block_bytes());
        std::size_t done = 0;
        while (done < count && position_ < frames_) {
            std::size_t frames = std::min<std::int64_t>({std::int64_t(count - done), frames_ - position_, 4096});
            raw_.resize(frames * block);
            if (file_->read(raw_.data(), raw_.size()) != raw_.size()) {
                damaged_ = true;
                break;
            }
            convert(raw_.data(), into + done * channels_, frames * channels_);
            done += frames;
            position_ += static_cast<std::int64_t>(frames);
        }
        return done;
    }

    bool seek(std::int64_t frame) override {
        if (frame < 0 || frame > frames_ || !file_->seek(layout_.data_offset + frame * block_bytes())) return false;
        position_ = frame;
        return true;
    }

private:
    std::int64_t block_bytes() const { return std::int64_t(layout_.bytes) * layout_.channels; }

    void convert(const std::uint8_t* from, std::int16_t* to, std::size_t samples) const {
        const int bytes = layout_.bytes;
        for (std::size_t i = 0; i < samples; ++i, from += bytes) {
            switch (layout_.kind) {
            case Sample::unsigned8: to[i] = static_cast<std::int16_t>((from[0] - 128) * 256); break;
            case Sample::signed_little:  // the two most significant bytes
                to[i] = bytes == 1 ? signed8(from[0]) : static_cast<std::int16_t>(from[bytes - 1] << 8 | from[bytes - 2]);
                break;
            case Sample::signed_big:
                to[i] = bytes == 1 ? signed8(from[0]) : static_cast<std::int16_t>(from[0] << 8 | from[1]);
                break;
            case Sample::float_little: {
                std::uint32_t bits = little32(from);
                float value;
                std::memcpy(&value, &bits, sizeof value);
                value = value != value ? 0.0f : value > 1.0f ? 1.0f : value < -1.0f ? -1.0f : value;
                to[i] = static_cast<std::int16_t>(value * 32767.0f);
                break;
            }
            }
        }
    }

    std::unique_ptr<File> file_;
    Layout layout_;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> raw_;
};

bool usable(const Layout& layout) {
    return layout.data_offset >= 0 && layout.channels >= 1 && layout.channels <= 2 && layout.rate >= 1000 &&
           layout.rate <= 384000 && layout.bytes >= 1 && layout.bytes <= 4;
}

std::unique_ptr<PcmSource> make_source(std::unique_ptr<File> file, const Layout& layout) {
    if (!usable(layout) || layout.data_offset > file->size()) return nullptr;
    auto source = std::make_unique<PcmFileSource>(std::move(file), layout);
    if (source->frames() <= 0 || !source->seek(0)) return nullptr;
    return source;
}

// Walks the chunks of a RIFF or FORM file from `offset`, each an id, a
// 32-bit size and its data padded to an even length, handing each to
// `chunk` with its id, data offset and size (cut to the file).
template <typename Visit>
void walk_chunks(File& file, std::int64_t offset, bool big_endian, Visit chunk) {
    std::uint8_t header[8];
    while (offset + 8 <= file.size() && file.read_at(offset, header, sizeof header)) {
        std::int64_t size = big_endian ? big32(header + 4) : little32(header + 4);
        std::int64_t data = offset + 8;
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

}  // namespace

std::unique_ptr<PcmSource> open_wav(std::unique_ptr<File> file) {
    Layout layout;
    bool format_seen = false;
    walk_chunks(*file, 12, false, [&](const std::uint8_t* id, std::int64_t data, std::int64_t size) {
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16 && !format_seen) {
            std::uint8_t fmt[40] = {};
            if (!file->read_at(data, fmt, static_cast<std::size_t>(std::min<std::int64_t>(size, sizeof fmt))))
                return false;
            std::uint16_t tag = little16(fmt);
            if (tag == 0xFFFE && size >= 40) tag = little16(fmt + 24);  // the extensible format's sub-format
            int bits = little16(fmt + 14);
            layout.channels = little16(fmt + 2);
            layout.rate = static_cast<int>(std::min<std::uint32_t>(little32(fmt + 4), 1u << 30));
            layout.bytes = (bits + 7) / 8;
            if (little16(fmt + 12) != layout.bytes * layout.channels) return false;
            if (tag == 1) layout.kind = bits <= 8 ? Sample::unsigned8 : Sample::signed_little;
            else if (tag == 3 && bits == 32) layout.kind = Sample::float_little;
            else return false;
            format_seen = true;
        } else if (std::memcmp(id, "data", 4) == 0 && layout.data_offset < 0) {
            layout.data_offset = data;
            layout.data_bytes = size;
        }
        return !(format_seen && layout.data_offset >= 0);
    });
    if (!format_seen) return nullptr;
    return make_source(std::move(file), layout);
}

std::unique_ptr<PcmSource> open_aiff(std::unique_ptr<File> file) {
    std::uint8_t form[12];
    if (!file->read_at(0, form, sizeof form)) return nullptr;
    const bool compressed_kind = std::memcmp(form + 8, "AIFC", 4) == 0;
    Layout layout;
    bool common_seen = false;
    walk_chunks(*file, 12, true, [&](const std::uint8_t* id, std::int64_t data, std::int64_t size) {
        if (std::memcmp(id, "COMM", 4) == 0 && size >= 18 && !common_seen) {
            std::uint8_t common[22] = {};
            if (!file->read_at(data, common, compressed_kind && size >= 22 ? 22 : 18)) return false;
            layout.channels = big16(common);
            layout.frames = big32(common + 2);
            layout.bytes = (big16(common + 6) + 7) / 8;
            layout.rate = extended_to_int(common + 8);
            layout.kind = Sample::signed_big;
            if (compressed_kind) {
                if (size < 22) return false;
                if (std::memcmp(common + 18, "sowt", 4) == 0) layout.kind = Sample::signed_little;
                else if (std::memcmp(common + 18, "NONE", 4) != 0 && std::memcmp(common + 18, "twos", 4) != 0)
                    return false;
            }
            common_seen = true;
        } else if (std::memcmp(id, "SSND", 4) == 0 && layout.data_offset < 0 && size >= 8) {
            std::uint8_t sound[8];
            if (!file->read_at(data, sound, sizeof sound)) return false;
            std::int64_t skip = big32(sound);
            layout.data_offset = data + 8 + skip;
            layout.data_bytes = size - 8 - skip;
            if (layout.data_bytes < 0) layout.data_offset = -1;
        }
        return !(common_seen && layout.data_offset >= 0);
    });
    if (!common_seen) return nullptr;
    return make_source(std::move(file), layout);
}

}  // namespace sound
