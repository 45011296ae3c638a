// Which decoder a file needs, known by its first bytes.
#ifndef ZOLVAN_SOUND_DETECT_H
#define ZOLVAN_SOUND_DETECT_H

#include <cstddef>
#include <cstdint>

#include "header_reader.h"

namespace sound {

// By content: Ogg's first page holding Vorbis or Opus, fLaC, RIFF/WAVE,
// FORM/AIFF or AIFC, MPEG audio frames (two in a row, after any ID3v2
// tags). The name's extension only settles a file whose content leaves it
// open: a lone MPEG frame header in a file named .mp3 or .mp2.
Format detect(HeaderReader& file, const char* name);

// Where the audio starts past any ID3v2 tags at the start of the file.
std::int64_t after_id3v2(HeaderReader& file);

// The length in bytes of the MPEG audio frame whose 4-byte header is at
// `header`, or 0 if that is no header (or of a free bit rate).
std::size_t mpeg_frame_bytes(const std::uint8_t* header);

}  // namespace sound

#endif
