// The audio files a CUE sheet names for the emulator to decode, told apart
// by their first bytes as its sound library tells them: the FILE's type word
// does not say what a file holds (a sheet's "Track02.ogg" is often WAVE).
#pragma once

#include <cstddef>
#include <string_view>

namespace zolvan {

// The bytes at the start of a file that tell its format: an Ogg page's
// header, its segment table and the start of its first packet fit.
inline constexpr std::size_t kAudioHeadBytes = 512;

// Whether `head`, the first kAudioHeadBytes of a file (or all of a shorter
// one), begins like a format the emulator decodes: an Ogg page that starts
// Vorbis or Opus, FLAC, RIFF WAVE, AIFF, or MPEG audio (a frame header, or
// an ID3v2 tag before it). Anything else makes the emulator refuse the sheet.
bool BeginsLikeDecodedAudio(std::string_view head);

}  // namespace zolvan
