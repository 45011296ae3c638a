// The samples of RIFF/WAVE and AIFF/AIFC files, read by us in the layout
// their headers give (pcm_layout.h): integers, floats, G.711 and WAV's
// ADPCM. A data chunk that claims more than the file holds is cut to what
// is there, as damage.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "adpcm.h"
#include "pcm_layout.h"
#include "pcm_source.h"

namespace sound {
namespace {

// 0x80 (-128) gives -32768, and 0x7F gives 32512.
std::int16_t signed8(std::uint8_t value) { return static_cast<std::int16_t>(static_cast<std::int8_t>(value) * 256); }

std::int16_t from_float(double value) {
    // NaN becomes silence; out-of-range values are held at ±1.0, so both ends map to ±32767.
    value = std::isnan(value) ? 0.0 : std::clamp(value, -1.0, 1.0);
    return static_cast<std::int16_t>(value * 32767.0);
}

// G.711's expansions, as the ITU gives them.
std::int16_t from_mu_law(std::uint8_t value) {
    // The byte is stored inverted; 0xFF decodes to 0.
    value = static_cast<std::uint8_t>(~value);
    const int magnitude = (((value & 0x0F) << 3) + 0x84) << ((value >> 4) & 7);
    return static_cast<std::int16_t>(value & 0x80 ? 0x84 - magnitude : magnitude - 0x84);
}

std::int16_t from_a_law(std::uint8_t value) {
    // Even bits are stored toggled. After that, bit 7 set means positive, and 0xD5 decodes to 8.
    value ^= 0x55;
    const int exponent = (value >> 4) & 7;
    const int mantissa = value & 0x0F;
    const int magnitude = exponent == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (exponent - 1);
    return static_cast<std::int16_t>(value & 0x80 ? magnitude : -magnitude);
}

// Serves frames_ frames from the data chunk. Plain frames are converted as they are read, while
// ADPCM blocks are decoded whole and cached in decoded_; either way, position_ is the next frame.
class PcmFileSource final : public PcmSource {
public:
    PcmFileSource(std::unique_ptr<File> file, const PcmLayout& layout) : file_(std::move(file)), layout_(layout) {
        rate_ = layout.rate;
        channels_ = layout.channels;
        if (channels_ > 2) speakers_ = wav_speakers(channels_, layout.speaker_mask);
        // Data bytes the file really holds: 1000 claimed at offset 44 of a 500-byte file gives
        // 456, and a data offset past the end gives 0.
        held_bytes_ = std::max<std::int64_t>(0, std::min(layout.data_bytes, file_->size() - layout.data_offset));
        const std::int64_t held = frames_in(held_bytes_);
        // A header frame count (layout.frames >= 0) wins over one derived from the claimed bytes.
        const std::int64_t claimed = layout.frames >= 0 ? layout.frames : frames_in(layout.data_bytes);
        frames_ = std::min(held, claimed);
        // Fewer frames held than claimed is damage, and frames_ is the smaller count.
        damaged_ = held < claimed;
    }

    std::size_t read(std::int16_t* into, std::size_t count) override {
        // A block_frames of 1 means plain frames of block_bytes each; anything else is ADPCM,
        // decoded a block at a time.
        return layout_.block_frames == 1 ? read_frames(into, count) : read_blocks(into, count);
    }

    bool seek(std::int64_t frame) override {
        // frames_ itself is a valid target, the end. For ADPCM only position_ moves, and
        // read_blocks finds the block.
        if (frame < 0 || frame > frames_) return false;
        if (layout_.block_frames == 1 && !file_->seek(layout_.data_offset + frame * layout_.block_bytes)) return false;
        position_ = frame;
        return true;
    }

private:
    // The frames in `bytes` of data: whole blocks, and what a short last
    // block of ADPCM holds.
    std::int64_t frames_in(std::int64_t bytes) const {
        // IMA stereo with 2048-byte blocks of 2041 frames: 5000 bytes give 2 * 2041 whole-block
        // frames, and the 904 bytes left give 1 + 112 * 8 = 897, so 4979 in all.
        const std::int64_t whole = bytes / layout_.block_bytes * layout_.block_frames;
        const std::int64_t rest = bytes % layout_.block_bytes;
        return whole + static_cast<std::int64_t>(decode_block(nullptr, static_cast<std::size_t>(rest), nullptr));
    }

    // The frames of one ADPCM block of `bytes` bytes into `into`; with no
    // block, only how many it would give. Nothing for PCM's part frames.
    std::size_t decode_block(const std::uint8_t* block, std::size_t bytes, std::int16_t* into) const {
        const std::size_t most = static_cast<std::size_t>(layout_.block_frames);
        const std::size_t channels = static_cast<std::size_t>(channels_);
        switch (layout_.encoding) {
        case Encoding::ima_adpcm:
            // The same counts the decoders reach, without decoding.
            if (block == nullptr) return bytes < 4 * channels ? 0 : std::min(most, 1 + (bytes - 4 * channels) / (4 * channels) * 8);
            return decode_ima_block(block, bytes, channels_, into, most);
        case Encoding::ms_adpcm:
            if (block == nullptr) return bytes < 7 * channels ? 0 : std::min(most, 2 + (bytes - 7 * channels) * 2 / channels);
            return decode_ms_block(block, bytes, channels_, layout_.coefficients.data(),
                                   layout_.coefficients.size() / 2, into, most);
        default:
            return 0;
        }
    }

    std::size_t read_frames(std::int16_t* into, std::size_t count) {
        const std::size_t block = static_cast<std::size_t>(layout_.block_bytes);
        std::size_t done = 0;
        // seek has already placed the file at position_, so each read follows on from there.
        while (done < count && position_ < frames_) {
            // At most 4096 frames a pass, which bounds raw_.
            std::size_t frames = std::min<std::int64_t>({std::int64_t(count - done), frames_ - position_, 4096});
            raw_.resize(frames * block);
            // A short read stops with what was already converted, as damage.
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

    std::size_t read_blocks(std::int16_t* into, std::size_t count) {
        const std::int64_t block_bytes = layout_.block_bytes, block_frames = layout_.block_frames;
        std::size_t done = 0;
        while (done < count && position_ < frames_) {
            const std::int64_t index = position_ / block_frames;
            // Decodes only on entering a new block; reading on within the same block reuses
            // decoded_.
            if (index != decoded_index_) {
                const std::int64_t start = index * block_bytes;
                // The last block may be short, cut at held_bytes_.
                const std::size_t bytes = static_cast<std::size_t>(std::min(block_bytes, held_bytes_ - start));
                raw_.resize(bytes);
                decoded_.resize(static_cast<std::size_t>(block_frames * channels_));
                // Marked invalid first, so a failed read leaves no block cached.
                decoded_index_ = -1;
                if (!file_->read_at(layout_.data_offset + start, raw_.data(), bytes)) {
                    damaged_ = true;
                    break;
                }
                decoded_frames_ = static_cast<std::int64_t>(decode_block(raw_.data(), bytes, decoded_.data()));
                decoded_index_ = index;
            }
            const std::int64_t within = position_ - index * block_frames;
            const std::int64_t frames =
                std::min({std::int64_t(count - done), frames_ - position_, decoded_frames_ - within});
            // A block that decodes fewer frames than frames_ expects leaves nothing to give, which
            // is damage and stops the read.
            if (frames <= 0) {
                damaged_ = true;
                break;
            }
            std::copy_n(decoded_.data() + within * channels_, frames * channels_, into + done * channels_);
            done += static_cast<std::size_t>(frames);
            position_ += frames;
        }
        return done;
    }

    // `samples` counts single samples, not frames; `from` steps by the container size.
    void convert(const std::uint8_t* from, std::int16_t* to, std::size_t samples) const {
        const int bytes = layout_.container;
        for (std::size_t i = 0; i < samples; ++i, from += bytes) {
            switch (layout_.encoding) {
            // 0 gives -32768, 128 gives 0, and 255 gives 32512.
            case Encoding::unsigned_int: to[i] = static_cast<std::int16_t>((from[0] - 128) * 256); break;
            case Encoding::signed_little:  // the two most significant bytes
                // 24-bit bytes 0x56 0x34 0x12 give 0x1234; the lower bytes are dropped.
                to[i] = bytes == 1 ? signed8(from[0]) : static_cast<std::int16_t>(from[bytes - 1] << 8 | from[bytes - 2]);
                break;
            case Encoding::signed_big:
                to[i] = bytes == 1 ? signed8(from[0]) : static_cast<std::int16_t>(from[0] << 8 | from[1]);
                break;
            case Encoding::float_little:
            case Encoding::float_big: to[i] = from_float(float_at(from)); break;
            case Encoding::mu_law: to[i] = from_mu_law(from[0]); break;
            case Encoding::a_law: to[i] = from_a_law(from[0]); break;
            case Encoding::ima_adpcm:
            case Encoding::ms_adpcm: to[i] = 0; break;  // read in blocks, never here
            }
        }
    }

    // An IEEE float of the container's 4 or 8 bytes, in the file's byte order.
    double float_at(const std::uint8_t* from) const {
        const int bytes = layout_.container;
        std::uint64_t bits = 0;
        for (int i = 0; i < bytes; ++i)
            bits = bits << 8 | from[layout_.encoding == Encoding::float_big ? i : bytes - 1 - i];
        if (bytes == 8) {
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const std::uint32_t narrow = static_cast<std::uint32_t>(bits);
        float value;
        std::memcpy(&value, &narrow, sizeof value);
        return value;
    }

    std::unique_ptr<File> file_;
    PcmLayout layout_;
    std::int64_t held_bytes_ = 0;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> raw_;
    std::vector<std::int16_t> decoded_;  // the ADPCM block last decoded
    // -1 means no block is held.
    std::int64_t decoded_index_ = -1;
    // Frames valid in decoded_, fewer than block_frames for a short last block.
    std::int64_t decoded_frames_ = 0;
};

// Any failure, whether a header the reader rejects or an unreachable start, gives nullptr.
template <bool (*read_layout)(HeaderReader&, PcmLayout&)>
std::unique_ptr<PcmSource> open_pcm(std::unique_ptr<File> file) {
    HeaderReader reader(*file);
    PcmLayout layout;
    if (!read_layout(reader, layout)) return nullptr;
    auto source = std::make_unique<PcmFileSource>(std::move(file), layout);
    if (!source->seek(0)) return nullptr;
    return source;
}

}  // namespace

std::unique_ptr<PcmSource> open_wav(std::unique_ptr<File> file) { return open_pcm<read_wav_layout>(std::move(file)); }

std::unique_ptr<PcmSource> open_aiff(std::unique_ptr<File> file) { return open_pcm<read_aiff_layout>(std::move(file)); }

}  // namespace sound
