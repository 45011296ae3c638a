// The first bytes of audio files of each format the emulator decodes, enough
// for the launcher to know them (disc/audio_file.h).
#pragma once

#include <string>

namespace zolvan::testing {

// The first page of an Ogg stream: its 27-byte header, one segment, and the
// packet it holds.
inline std::string OggPage(const std::string& packet)
{
    return std::string("OggS\x00\x02", 6) + std::string(20, '\x11') + static_cast<char>(1) +
           static_cast<char>(packet.size()) + packet;
}

inline std::string OggVorbisHead() { return OggPage("\x01vorbis" + std::string(22, '\0')); }
inline std::string OggOpusHead() { return OggPage("OpusHead\x01\x02" + std::string(9, '\0')); }
inline std::string FlacHead() { return std::string("fLaC\x00\x00\x00\x22", 8); }
inline std::string WaveHead() { return std::string("RIFF\x24\x10\x00\x00WAVEfmt ", 16); }
// `count` frames of MPEG audio from their 4-byte `header`, each `bytes` long
// as the header makes it, silent.
inline std::string MpegFrames(const std::string& header, std::size_t bytes, int count = 2)
{
    std::string frames;
    for (int i = 0; i < count; ++i)
        frames += header + std::string(bytes - header.size(), '\0');
    return frames;
}

// MPEG-1 layer III at 128 kbit/s and 44.1 kHz: 417 bytes a frame.
inline std::string Mp3Head() { return MpegFrames("\xFF\xFB\x90\x64", 417); }

}  // namespace zolvan::testing
