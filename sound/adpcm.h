// WAV's two ADPCM codecs, a block at a time: each block starts afresh from
// its header, so any block decodes alone and a seek costs one block.
#ifndef ZOLVAN_SOUND_ADPCM_H
#define ZOLVAN_SOUND_ADPCM_H

#include <cstddef>
#include <cstdint>

namespace sound {

// Each decodes the block of `bytes` bytes at `block` (the file's last block
// may be short) into up to `most` interleaved frames of `channels`
// channels at `into`, and returns how many it gave.
std::size_t decode_ima_block(const std::uint8_t* block, std::size_t bytes, int channels, std::int16_t* into,
                             std::size_t most);
// `coefficients` are the format chunk's predictor pairs, `pairs` of them.
std::size_t decode_ms_block(const std::uint8_t* block, std::size_t bytes, int channels,
                            const std::int16_t* coefficients, std::size_t pairs, std::int16_t* into,
                            std::size_t most);

}  // namespace sound

#endif
