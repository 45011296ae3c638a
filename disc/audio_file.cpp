#include "disc/audio_file.h"

#include <cstdint>

namespace zolvan {

namespace {

std::uint8_t Byte(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

bool StartsWith(std::string_view bytes, std::size_t at, std::string_view tag)
{
    return bytes.size() >= at + tag.size() && bytes.substr(at, tag.size()) == tag;
}

// The first Ogg page: its header of 27 bytes, its segment table, then the
// first packet, which names the codec.
bool IsOggVorbisOrOpus(std::string_view head)
{
    constexpr std::size_t kPageHeader = 27;
    if (!StartsWith(head, 0, "OggS") || head.size() < kPageHeader || Byte(head, 4) != 0)
        return false;
    const std::size_t packet = kPageHeader + Byte(head, 26);
    using namespace std::string_view_literals;
    return StartsWith(head, packet, "\x01vorbis"sv) || StartsWith(head, packet, "OpusHead"sv);
}

bool IsRiffWave(std::string_view head)
{
    return StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "WAVE");
}

bool IsAiff(std::string_view head)
{
    return StartsWith(head, 0, "FORM") && StartsWith(head, 8, "AIFF");
}

// An ID3v2 tag's header: version 2 to 4, and a size of seven bits a byte.
bool IsId3Tag(std::string_view head)
{
    if (!StartsWith(head, 0, "ID3") || head.size() < 10)
        return false;
    const std::uint8_t version = Byte(head, 3);
    if (version < 2 || version > 4 || Byte(head, 4) == 0xFF)
        return false;
    for (std::size_t at = 6; at < 10; ++at) {
        if (Byte(head, at) & 0x80)
            return false;
    }
    return true;
}

// An MPEG audio frame header: eleven bits of sync, then a version, layer,
// bit rate and sample rate that exist.
bool IsMpegFrame(std::string_view head)
{
    if (head.size() < 4 || Byte(head, 0) != 0xFF || (Byte(head, 1) & 0xE0) != 0xE0)
        return false;
    const unsigned version = (Byte(head, 1) >> 3) & 3;
    const unsigned layer = (Byte(head, 1) >> 1) & 3;
    const unsigned bitRate = Byte(head, 2) >> 4;
    const unsigned sampleRate = (Byte(head, 2) >> 2) & 3;
    return version != 1 && layer != 0 && bitRate != 15 && sampleRate != 3;
}

}  // namespace

bool BeginsLikeDecodedAudio(std::string_view head)
{
    return IsOggVorbisOrOpus(head) || StartsWith(head, 0, "fLaC") || IsRiffWave(head) || IsAiff(head) ||
           IsId3Tag(head) || IsMpegFrame(head);
}

}  // namespace zolvan
