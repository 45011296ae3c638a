// Which decoder a file needs, known by its first bytes.
#ifndef ZOLVAN_SOUND_DETECT_H
#define ZOLVAN_SOUND_DETECT_H

#include <cstddef>
#include <cstdint>

#include "file.h"

namespace sound {

enum class Format { unknown, vorbis, opus, flac, mp3, wav, aiff };

// By content: Ogg's first page holding Vorbis or Opus, fLaC, RIFF/WAVE,
// FORM/AIFF or AIFC, MPEG audio frames (two in a row, after any ID3v2
// tags). The name's extension only settles a file whose content leaves it
// open: a lone MPEG frame header in a file named .mp3 or .mp2.
Format detect(File& file, const char* name);

// The length in bytes of the MPEG audio frame whose 4-byte header is at
// `header`, or 0 if that is no header (or of a free bit rate).
std::size_t mpeg_frame_bytes(const std::uint8_t* header);

}  // namespace sound

#endif
