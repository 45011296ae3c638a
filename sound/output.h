// A decoder's frames as CD audio: 44.1 kHz, stereo, signed 16-bit. Mono is
// spread to both channels, more than two are mixed down (downmix.h); any
// other rate goes through speexdsp's resampler. Seeks are only checked and remembered until the next read,
// so that a search of seeks costs no decoding.
#ifndef ZOLVAN_SOUND_OUTPUT_H
#define ZOLVAN_SOUND_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "downmix.h"
#include "pcm_source.h"

struct SpeexResamplerState_;

namespace sound {

constexpr int cd_rate = 44100;
// Far past the emulator's reach (its lengths are ints of bytes), and small
// enough that frame arithmetic at any rate stays in 64 bits.
constexpr std::int64_t longest_source = std::int64_t(1) << 36;

class Output {
public:
    // A source that cannot be given as CD audio leaves it unusable().
    explicit Output(std::unique_ptr<PcmSource> source);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // No longer than a CD image can address, and a resampler if it needs
    // one. No audio at all is an empty track.
    bool usable() const {
        return source_->frames() <= longest_source && (source_->rate() == cd_rate || resampler_ != nullptr);
    }

    // Every frame at 44.1 kHz.
    std::int64_t frames() const { return frames_; }
    // False past the end, the position then unchanged.
    bool seek(std::int64_t frame);

    struct Result {
        std::size_t frames = 0;
        bool ended = false;    // at the end of the audio, or stopped by damage
        bool damaged = false;  // damage met during this read, or the end came short
    };
    // Up to `count` stereo frames into `into`.
    Result read(std::int16_t* into, std::size_t count);

private:
    bool settle();
    std::size_t pull(std::int16_t* into, std::size_t count, bool& ended_short);
    std::size_t resample(std::int16_t* into, std::size_t count, bool& ended_short);
    // Up to `count` frames, no further than the end; silence for the last
    // few that rounding leaves out.
    std::size_t produce(std::int16_t* into, std::size_t count, bool& ended_short);

    std::unique_ptr<PcmSource> source_;
    SpeexResamplerState_* resampler_ = nullptr;
    std::int64_t frames_ = 0;
    std::int64_t position_ = 0;      // of the next frame given, at 44.1 kHz
    std::int64_t pending_ = -1;      // a seek not yet made
    std::int64_t skip_ = 0;          // frames to drop before the sought one
    std::int64_t source_position_ = 0;
    bool lost_ = false;              // a failed seek: nothing until the next
    bool source_ended_ = false;
    std::vector<std::int16_t> input_;  // stereo frames for the resampler
    std::size_t input_start_ = 0;
    std::vector<std::int16_t> narrow_or_wide_;  // a source's frames of one channel, or of more than two
    std::unique_ptr<Downmix> downmix_;
};

}  // namespace sound

#endif
