// The layout of the samples in a RIFF/WAVE or AIFF/AIFC file, from its
// headers: what the launcher's probe checks and what the PCM decoder reads.
#ifndef ZOLVAN_SOUND_PCM_LAYOUT_H
#define ZOLVAN_SOUND_PCM_LAYOUT_H

#include <cstdint>
#include <vector>

#include "header_reader.h"

namespace sound {

enum class Encoding {
    unsigned_int,   // WAV's 8-bit samples, AIFC's "raw "
    signed_little,  // WAV's wider ones, AIFC's "sowt", "23ni", "42ni"
    signed_big,     // AIFF's, AIFC's "NONE", "twos", "in24", "in32"
    float_little,   // 32 or 64 bits
    float_big,
    mu_law,         // G.711, 8 bits a sample
    a_law,
    ima_adpcm,      // WAV's IMA/DVI ADPCM: 4 bits a sample, in blocks
    ms_adpcm,       // WAV's Microsoft ADPCM: 4 bits a sample, in blocks
};

struct PcmLayout {
    int rate = 0;
    int channels = 0;
    Encoding encoding = Encoding::signed_little;
    // Bytes of one channel's sample as stored, the value in its most
    // significant bits (PCM kinds; 0 for ADPCM).
    int container = 0;
    // A block, the unit the file is read in: one frame, or an ADPCM block
    // of block_frames frames.
    int block_bytes = 0;
    int block_frames = 1;
    std::int64_t data_offset = -1;
    std::int64_t data_bytes = 0;
    std::int64_t frames = -1;      // as a header says (AIFF's COMM, WAV's fact), where one says so
    std::uint32_t speaker_mask = 0;  // WAV's speakers, channel by channel; 0: the usual ones for the count
    std::vector<std::int16_t> coefficients;  // MS ADPCM's predictor pairs
};

// False when the file is no WAVE (AIFF) of a layout the library decodes, or
// when a read failed, which `file` then tells.
bool read_wav_layout(HeaderReader& file, PcmLayout& layout);
bool read_aiff_layout(HeaderReader& file, PcmLayout& layout);

}  // namespace sound

#endif
