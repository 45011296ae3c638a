// More than two channels mixed down to stereo with the usual ITU gains:
// each front side whole, the centre and each surround at -3 dB on its side,
// the low-frequency channel left out; then all scaled so that no sum of
// full-scale channels can clip.
#ifndef ZOLVAN_SOUND_DOWNMIX_H
#define ZOLVAN_SOUND_DOWNMIX_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// A channel's speaker, by its bit in WAV's speaker mask: front left 0,
// front right 1, front centre 2, low frequency 3, back left 4, back right 5,
// front left and right of centre 6 and 7, back centre 8, side left and
// right 9 and 10, then the top ones 11 to 17; other_speaker where a file
// names none.
using Speaker = int;
constexpr Speaker other_speaker = 18;

// WAV's order, which FLAC and AIFF share: the mask's speakers in the order of
// its bits, or where it gives none the usual ones for the count.
std::vector<Speaker> wav_speakers(int channels, std::uint32_t mask);
// Vorbis's order, for 3 to 8 channels.
std::vector<Speaker> vorbis_speakers(int channels);

class Downmix {
public:
    explicit Downmix(const std::vector<Speaker>& speakers);
    // `frames` frames of speakers().size() channels into stereo frames.
    void apply(const std::int16_t* from, std::size_t frames, std::int16_t* to) const;

private:
    std::vector<float> left_, right_;
};

}  // namespace sound

#endif
