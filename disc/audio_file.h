// The audio files a CUE sheet names for the emulator to decode, known by
// their content as the emulator's sound library knows them (sound/detect.cpp):
// the FILE's type word does not say what a file holds (a sheet's
// "Track02.ogg" is most often named WAVE).
#pragma once

#include <string_view>

#include "disc/byte_source.h"
#include "disc/disc_fault.h"

namespace zolvan {

// Whether `file` begins like a format the emulator decodes: an Ogg stream
// whose first page starts Vorbis or Opus, RIFF WAVE, AIFF or AIFF-C, or,
// past any ID3v2 tags, FLAC or MPEG audio (two frames in a row within the
// first 8 KiB; one frame header alone where `name`, the file's name as the
// sheet gives it, ends in .mp3, .mp2 or .mpga). kReadFailed when a read of
// the file fails.
DiscResult<bool> BeginsLikeDecodedAudio(ByteSource& file, std::string_view name);

}  // namespace zolvan
