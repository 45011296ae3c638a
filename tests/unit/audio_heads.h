// The headers of audio files of each format the emulator decodes, whole
// enough for its probe (sound/probe.h) to judge them, with a little silence.
#pragma once

#include <cstdint>
#include <string>

namespace zolvan::testing {

inline std::string Little(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

inline std::string Big(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// The first page of an Ogg stream: its 27-byte header, one segment, and the
// packet it holds.
inline std::string OggPage(const std::string& packet)
{
    return std::string("OggS\x00\x02", 6) + std::string(20, '\x11') + static_cast<char>(1) +
           static_cast<char>(packet.size()) + packet;
}

// Vorbis's identification header: version, channels, rate, bit rates, block sizes.
inline std::string OggVorbisHead(int channels = 2, std::uint32_t rate = 44100, std::uint32_t version = 0)
{
    return OggPage(std::string("\x01vorbis") + Little(version, 4) + static_cast<char>(channels) + Little(rate, 4) +
                   std::string(12, '\0') + "\xB8\x01");
}

// Opus's head: version, channels, pre-skip, input rate, gain, mapping family
// (and for family 1 its table).
inline std::string OggOpusHead(int channels = 2, int family = 0)
{
    std::string head = std::string("OpusHead\x01", 9) + static_cast<char>(channels) + Little(312, 2) +
                       Little(48000, 4) + Little(0, 2) + static_cast<char>(family);
    if (family != 0)
        head += std::string(2 + channels, '\0');
    return OggPage(head);
}

// "fLaC", then STREAMINFO as the last metadata block: block and frame
// sizes, then rate, channels, bits and sample count packed, then the MD5.
inline std::string FlacHead(int channels = 2, std::uint32_t rate = 44100, int bits = 16)
{
    const std::uint64_t packed = std::uint64_t{rate} << 44 | std::uint64_t(channels - 1) << 41 |
                                 std::uint64_t(bits - 1) << 36 | 44100;
    return std::string("fLaC\x80\x00\x00\x22", 8) + Big(4096, 2) + Big(4096, 2) + std::string(6, '\0') +
           Big(static_cast<std::uint32_t>(packed >> 32), 4) + Big(static_cast<std::uint32_t>(packed), 4) +
           std::string(16, '\0');
}

// A RIFF/WAVE file: a format chunk of `tag`, its fields and `extra` (after
// a size field of its own where there is any), then `dataBytes` of silence.
// A block_align of 0 is the one plain PCM has.
inline std::string WaveHead(int tag = 1, int channels = 2, std::uint32_t rate = 44100, int bits = 16,
                            int blockAlign = 0, const std::string& extra = "", std::uint32_t dataBytes = 2352)
{
    if (blockAlign == 0)
        blockAlign = channels * ((bits + 7) / 8);
    std::string format = Little(tag, 2) + Little(channels, 2) + Little(rate, 4) + Little(rate * blockAlign, 4) +
                         Little(blockAlign, 2) + Little(bits, 2);
    if (!extra.empty())
        format += Little(static_cast<std::uint32_t>(extra.size()), 2) + extra;
    const std::string chunks = "WAVEfmt " + Little(static_cast<std::uint32_t>(format.size()), 4) + format + "data" +
                               Little(dataBytes, 4) + std::string(dataBytes, '\0');
    return "RIFF" + Little(static_cast<std::uint32_t>(chunks.size()), 4) + chunks;
}

// An AIFF file (AIFF-C where `compression` is given) at 44.1 kHz, with
// `frames` frames of silence of `bytes` bytes a sample.
inline std::string AiffHead(int channels = 2, int bits = 16, const std::string& compression = "",
                            std::uint32_t frames = 588, int bytes = 2)
{
    const bool compressed = !compression.empty();
    std::string common = Big(channels, 2) + Big(frames, 4) + Big(bits, 2) + std::string("\x40\x0E\xAC\x44", 4) +
                         std::string(6, '\0');
    if (compressed)
        common += compression + std::string(2, '\0');
    const std::string sound = Big(0, 4) + Big(0, 4) + std::string(frames * channels * bytes, '\0');
    const std::string chunks = std::string(compressed ? "AIFC" : "AIFF") + "COMM" +
                               Big(static_cast<std::uint32_t>(common.size()), 4) + common + "SSND" +
                               Big(static_cast<std::uint32_t>(sound.size()), 4) + sound;
    return "FORM" + Big(static_cast<std::uint32_t>(chunks.size()), 4) + chunks;
}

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
