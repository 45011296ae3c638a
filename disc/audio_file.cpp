#include "disc/audio_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace zolvan {

namespace {

// How far past its ID3v2 tags a file is searched for MPEG frames.
constexpr std::size_t kMpegWindow = 8192;

// Up to `count` bytes at `offset`, fewer at the end of the file; nothing
// when a read fails.
std::optional<std::string> ReadUpTo(ByteSource& file, std::uint64_t offset, std::size_t count)
{
    const std::uint64_t size = file.Size();
    std::string bytes(offset < size ? static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset)) : 0,
                      '\0');
    if (!bytes.empty() && !file.ReadAt(offset, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

bool StartsWith(std::string_view bytes, std::size_t at, std::string_view tag)
{
    return bytes.size() >= at + tag.size() && bytes.substr(at, tag.size()) == tag;
}

std::uint8_t Byte(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

// The first Ogg page: its header of 27 bytes, its segment table, then the
// first packet, which names the codec.
DiscResult<bool> IsOggVorbisOrOpus(ByteSource& file)
{
    constexpr std::size_t kPageHeader = 27;
    std::optional<std::string> page = ReadUpTo(file, 0, kPageHeader);
    if (!page)
        return DiscFault::kReadFailed;
    if (page->size() < kPageHeader)
        return false;
    const std::size_t packet = kPageHeader + Byte(*page, 26);
    std::optional<std::string> start = ReadUpTo(file, packet, 8);
    if (!start)
        return DiscFault::kReadFailed;
    if (start->size() < 8)
        return false;
    using namespace std::string_view_literals;
    return StartsWith(*start, 0, "\x01vorbis"sv) || StartsWith(*start, 0, "OpusHead"sv);
}

// Where the audio starts past the ID3v2 tags at the start, each a 10-byte
// header giving its size in 7-bit bytes, and a 10-byte footer when flagged.
std::optional<std::uint64_t> AfterId3v2Tags(ByteSource& file)
{
    std::uint64_t offset = 0;
    while (true) {
        std::optional<std::string> header = ReadUpTo(file, offset, 10);
        if (!header)
            return std::nullopt;
        if (header->size() < 10 || !StartsWith(*header, 0, "ID3") ||
            ((Byte(*header, 6) | Byte(*header, 7) | Byte(*header, 8) | Byte(*header, 9)) & 0x80))
            return offset;
        const std::uint64_t size = std::uint64_t{Byte(*header, 6)} << 21 | std::uint64_t{Byte(*header, 7)} << 14 |
                                   std::uint64_t{Byte(*header, 8)} << 7 | Byte(*header, 9);
        offset += 10 + size + ((Byte(*header, 5) & 0x10) ? 10 : 0);
    }
}

// The length of the MPEG audio frame whose 4-byte header starts at `at`, or
// 0 when that is no header (or one of a free bit rate).
std::size_t MpegFrameBytes(std::string_view bytes, std::size_t at)
{
    static constexpr short kKilobitsPerSecond[5][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // MPEG-2 and 2.5 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // MPEG-2 and 2.5 layers II, III
    };
    static constexpr long kSampleRates[3] = {44100, 48000, 32000};
    if (at + 4 > bytes.size() || Byte(bytes, at) != 0xFF || (Byte(bytes, at + 1) & 0xE0) != 0xE0)
        return 0;
    const int version = (Byte(bytes, at + 1) >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = 4 - ((Byte(bytes, at + 1) >> 1) & 3);  // 4: reserved
    const int bitRate = Byte(bytes, at + 2) >> 4;
    const int sampleRate = (Byte(bytes, at + 2) >> 2) & 3;
    if (version == 1 || layer == 4 || bitRate == 0 || bitRate == 15 || sampleRate == 3 ||
        (Byte(bytes, at + 3) & 3) == 2)
        return 0;
    const bool mpeg1 = version == 3;
    const long kbps = kKilobitsPerSecond[mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4)][bitRate];
    const long hz = kSampleRates[sampleRate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const long padding = (Byte(bytes, at + 2) >> 1) & 1;
    if (layer == 1)
        return static_cast<std::size_t>((12 * kbps * 1000 / hz + padding) * 4);
    return static_cast<std::size_t>(((layer == 3 && !mpeg1) ? 72 : 144) * kbps * 1000 / hz + padding);
}

// Two frames in a row of one version, layer and sample rate; or, when
// `lone` is enough, one header.
bool HasMpegFrames(std::string_view bytes, bool lone)
{
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
        const std::size_t frame = MpegFrameBytes(bytes, at);
        if (frame == 0)
            continue;
        if (lone)
            return true;
        const std::size_t next = at + frame;
        if (MpegFrameBytes(bytes, next) != 0 && (Byte(bytes, next + 1) & 0xFE) == (Byte(bytes, at + 1) & 0xFE) &&
            (Byte(bytes, next + 2) & 0x0C) == (Byte(bytes, at + 2) & 0x0C))
            return true;
    }
    return false;
}

bool NamedAsMpeg(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == "mp3" || extension == "mp2" || extension == "mpga";
}

}  // namespace

DiscResult<bool> BeginsLikeDecodedAudio(ByteSource& file, std::string_view name)
{
    std::optional<std::string> head = ReadUpTo(file, 0, 12);
    if (!head)
        return DiscFault::kReadFailed;
    if (StartsWith(*head, 0, "OggS"))
        return IsOggVorbisOrOpus(file);
    if ((StartsWith(*head, 0, "RIFF") && StartsWith(*head, 8, "WAVE")) ||
        (StartsWith(*head, 0, "FORM") && (StartsWith(*head, 8, "AIFF") || StartsWith(*head, 8, "AIFC"))))
        return true;
    std::optional<std::uint64_t> start = AfterId3v2Tags(file);
    if (!start)
        return DiscFault::kReadFailed;
    std::optional<std::string> window = ReadUpTo(file, *start, kMpegWindow);
    if (!window)
        return DiscFault::kReadFailed;
    return StartsWith(*window, 0, "fLaC") || HasMpegFrames(*window, false) ||
           (NamedAsMpeg(name) && HasMpegFrames(*window, true));
}

}  // namespace zolvan
