/*
 * Decodes one block of either WAV ADPCM codec into interleaved 16-bit frames. The header seeds
 * each channel's state, and every following 4-bit code updates that state and yields a sample.
 * Both decoders emit the header's samples as the first frames, stop at `most` and return the
 * count, which tells how much a short last block holds; per-channel state is sized for 8 channels.
 */
#include "adpcm.h"

#include <algorithm>

namespace sound {
namespace {

// Saturates rather than wraps, so an overshooting prediction sticks at full scale.
std::int16_t clamp16(int value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

// Bytes 0xFE 0xFF give -2: the cast to int16 supplies the sign.
std::int16_t little_sample(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

constexpr int ima_steps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Codes of magnitude 0-3 shrink the step by one index, and larger ones grow it by 2 to 8.
constexpr int ima_index_steps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct ImaChannel {
    int predictor;
    int index;

    // Step 16, nibble 5: 16/8 + 16 + 16/4 = 22 is added (bit 3 would subtract it) and the index
    // rises by 4.
    std::int16_t next(int nibble) {
        const int step = ima_steps[index];
        int difference = step >> 3;
        if (nibble & 4) difference += step;
        if (nibble & 2) difference += step >> 1;
        if (nibble & 1) difference += step >> 2;
        predictor = clamp16(nibble & 8 ? predictor - difference : predictor + difference);
        index = std::clamp(index + ima_index_steps[nibble & 7], 0, 88);
        return static_cast<std::int16_t>(predictor);
    }
};

constexpr int max_ms_step = 1 << 20;
// Factors in 1/256, indexed by the raw nibble: codes near zero shrink the step to 230/256, and
// magnitude 8 triples it.
constexpr int ms_adaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

}  // namespace

std::size_t decode_ima_block(const std::uint8_t* block, std::size_t bytes, int channels, std::int16_t* into,
                             std::size_t most) {
    // Per channel: a little-endian first sample, the step index, and a byte not read.
    const std::size_t header = 4 * static_cast<std::size_t>(channels);
    if (bytes < header || most == 0) return 0;
    ImaChannel state[8];
    for (int c = 0; c < channels; ++c) {
        // Clamped so that a damaged index byte stays inside ima_steps.
        state[c] = {little_sample(block + 4 * c), std::clamp<int>(block[4 * c + 2], 0, 88)};
        into[c] = static_cast<std::int16_t>(state[c].predictor);
    }
    // Then words of 4 bytes, 8 samples of one channel each, low nibble
    // first, the channels in turn.
    const std::size_t groups = (bytes - header) / header;
    // Stereo, 36 bytes: (36 - 8) / 8 = 3 groups, so 1 + 24 = 25 frames; bytes short of a whole
    // group are ignored.
    const std::size_t frames = std::min<std::size_t>(most, 1 + groups * 8);
    for (std::size_t group = 0; group < groups; ++group)
        for (int c = 0; c < channels; ++c) {
            const std::uint8_t* word = block + header + (group * channels + c) * 4;
            for (int i = 0; i < 8; ++i) {
                const std::size_t frame = 1 + group * 8 + i;
                if (frame >= frames) break;
                into[frame * channels + c] = state[c].next(word[i / 2] >> (i % 2 * 4) & 0xF);
            }
        }
    return frames;
}

std::size_t decode_ms_block(const std::uint8_t* block, std::size_t bytes, int channels,
                            const std::int16_t* coefficients, std::size_t pairs, std::int16_t* into,
                            std::size_t most) {
    const std::size_t header = 7 * static_cast<std::size_t>(channels);
    if (bytes < header || most < 2) return 0;
    // A predictor each channel, then each one's step, then its last two
    // samples, the older second: they are the block's first two frames.
    int first[8], second[8], step[8], predictor[8];
    for (int c = 0; c < channels; ++c) {
        // A predictor number past the table uses the last pair.
        predictor[c] = std::min<int>(block[c], static_cast<int>(pairs) - 1);
        step[c] = little_sample(block + channels + 2 * c);
        first[c] = little_sample(block + 3 * channels + 2 * c);
        second[c] = little_sample(block + 5 * channels + 2 * c);
        into[c] = static_cast<std::int16_t>(second[c]);
        into[channels + c] = static_cast<std::int16_t>(first[c]);
    }
    // Then a nibble a sample, high one first, the channels in turn.
    const std::size_t nibbles = (bytes - header) * 2;
    // Stereo, 20 bytes: the 6 data bytes give 12 nibbles, so 2 + 6 = 8 frames.
    const std::size_t frames = std::min<std::size_t>(most, 2 + nibbles / channels);
    for (std::size_t n = 0; n < (frames - 2) * channels; ++n) {
        const int c = static_cast<int>(n % channels);
        const int nibble = block[header + n / 2] >> (n % 2 ? 0 : 4) & 0xF;
        // Coefficients in 1/256 weight the newer and the older sample; the sums are 64-bit so the
        // products cannot overflow.
        const long long predicted = (static_cast<long long>(first[c]) * coefficients[2 * predictor[c]] +
                                     static_cast<long long>(second[c]) * coefficients[2 * predictor[c] + 1]) /
                                    256;
        // Nibble 0xE is -2, so the sample is the prediction minus two steps, held to 16 bits.
        const int sample = clamp16(static_cast<int>(
            std::clamp(predicted + (nibble >= 8 ? nibble - 16 : nibble) * static_cast<long long>(step[c]), -32768LL,
                       32767LL)));
        second[c] = first[c];
        first[c] = sample;
        // Kept where it cannot overflow, however the block's nibbles go.
        step[c] = std::clamp(ms_adaptation[nibble] * step[c] / 256, 16, max_ms_step);
        into[2 * channels + n] = static_cast<std::int16_t>(sample);
    }
    return frames;
}

}  // namespace sound
