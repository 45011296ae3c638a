/*
 * Builds a left and a right gain for each channel from its speaker, then mixes interleaved 16-bit
 * frames into stereo with them. The speaker list comes from wav_speakers or vorbis_speakers, which
 * turn a channel count (and a WAV mask) into one speaker per channel in file order; Downmix keeps
 * one gain pair per listed speaker, so apply expects frames of exactly that many channels.
 */
#include "downmix.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

constexpr float k = 0.70710678f;  // -3 dB

struct Gains {
    float left, right;
};

// By speaker, as downmix.h numbers them.
constexpr Gains speaker_gains[] = {
    {1, 0}, {0, 1}, {k, k}, {0, 0}, {k, 0}, {0, k}, {1, 0}, {0, 1}, {0.5f, 0.5f}, {k, 0},
    {0, k}, {0.5f, 0.5f}, {k, 0}, {0.5f, 0.5f}, {0, k}, {k, 0}, {0.5f, 0.5f}, {0, k}, {0.5f, 0.5f},
};
static_assert(sizeof speaker_gains / sizeof speaker_gains[0] == other_speaker + 1, "a gain for every speaker");

// The usual speakers for 1 to 8 channels, as WAV's masks.
constexpr std::uint32_t usual_masks[] = {0, 0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x70F, 0x63F};

}  // namespace

std::vector<Speaker> wav_speakers(int channels, std::uint32_t mask) {
    // Indexed by channel count: mono's 0x4 is the centre alone and stereo's 0x3 the two fronts;
    // index 0 is unused.
    if (mask == 0 && channels >= 1 && channels <= 8) mask = usual_masks[channels];
    std::vector<Speaker> speakers;
    for (Speaker bit = 0; bit < other_speaker && static_cast<int>(speakers.size()) < channels; ++bit)
        if (mask & (1u << bit)) speakers.push_back(bit);
    // Mask bits past the channel count are ignored, and channels the mask does not name become
    // other_speaker.
    speakers.resize(static_cast<std::size_t>(std::max(channels, 0)), other_speaker);
    return speakers;
}

std::vector<Speaker> vorbis_speakers(int channels) {
    static const std::vector<Speaker> orders[] = {
        {0, 2, 1}, {0, 1, 4, 5}, {0, 2, 1, 4, 5}, {0, 2, 1, 4, 5, 3}, {0, 2, 1, 9, 10, 8, 3}, {0, 2, 1, 9, 10, 4, 5, 3},
    };
    if (channels < 3 || channels > 8) return wav_speakers(channels, 0);
    return orders[channels - 3];
}

Downmix::Downmix(const std::vector<Speaker>& speakers) {
    float left_sum = 0, right_sum = 0;
    for (Speaker speaker : speakers) {
        // A speaker outside the table's range mixes as other_speaker, half into each side.
        const Gains& gains = speaker_gains[speaker >= 0 && speaker <= other_speaker ? speaker : other_speaker];
        left_.push_back(gains.left);
        right_.push_back(gains.right);
        left_sum += gains.left;
        right_sum += gains.right;
    }
    // Example: 5.1 in WAV order gives a left sum of 1 + 0.707 + 0 + 0.707 = 2.414, so every gain
    // is divided by 2.414; sums below 1 leave the gains unscaled.
    const float scale = 1 / std::max({left_sum, right_sum, 1.0f});
    for (float& gain : left_) gain *= scale;
    for (float& gain : right_) gain *= scale;
}

void Downmix::apply(const std::int16_t* from, std::size_t frames, std::int16_t* to) const {
    const std::size_t channels = left_.size();
    for (std::size_t frame = 0; frame < frames; ++frame, from += channels) {
        float left = 0, right = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            left += left_[c] * from[c];
            right += right_[c] * from[c];
        }
        *to++ = static_cast<std::int16_t>(std::lround(std::clamp(left, -32768.0f, 32767.0f)));
        *to++ = static_cast<std::int16_t>(std::lround(std::clamp(right, -32768.0f, 32767.0f)));
    }
}

}  // namespace sound
