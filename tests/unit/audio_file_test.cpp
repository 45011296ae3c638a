#include "disc/audio_file.h"

#include <gtest/gtest.h>

#include <string>

#include "audio_heads.h"
#include "iso_writer.h"

namespace zolvan {
namespace {

using namespace std::string_literals;
using testing::MpegFrames;
using testing::OggPage;

// An ID3v2.4 tag of `bytes` bytes after its header.
std::string Id3Tag(unsigned bytes)
{
    return "ID3\x04\x00\x00"s + static_cast<char>(bytes >> 21 & 0x7F) + static_cast<char>(bytes >> 14 & 0x7F) +
           static_cast<char>(bytes >> 7 & 0x7F) + static_cast<char>(bytes & 0x7F) + std::string(bytes, 'T');
}

TEST(BeginsLikeDecodedAudio, TheFormatsTheEmulatorDecodesAndNoOther)
{
    const std::string mp3 = testing::Mp3Head();
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
        bool plays;
    } rows[] = {
        {"Ogg Vorbis", "t.wav", testing::OggVorbisHead(), true},
        {"Ogg Opus", "t.ogg", testing::OggOpusHead(), true},
        {"FLAC", "t.ogg", testing::FlacHead(), true},
        {"WAVE", "t.ogg", testing::WaveHead(), true},
        {"AIFF", "t.ogg", "FORM\x00\x00\x10\x24" "AIFFCOMM"s, true},
        {"AIFF-C", "t.ogg", "FORM\x00\x00\x10\x24" "AIFCFVER"s, true},
        {"MP3: two frames of MPEG-1 layer III", "t.ogg", mp3, true},
        {"MP3: two frames of MPEG-2 at 22.05 kHz", "t.ogg", MpegFrames("\xFF\xF3\x80\xC4", 208), true},
        {"MP3 after bytes that are not audio", "t.ogg", std::string(3000, '\x11') + mp3, true},
        {"MP3 behind two ID3v2 tags", "t.ogg", Id3Tag(20000) + Id3Tag(10) + mp3, true},
        {"FLAC behind an ID3v2 tag", "t.flac", Id3Tag(300) + testing::FlacHead(), true},
        {"one MPEG frame header, in a file named MP3", "T.MP3", mp3.substr(0, 4), true},
        {"one MPEG frame header, in a file named OGG", "t.ogg", mp3.substr(0, 4), false},
        {"an empty file", "t.mp3", "", false},
        {"text", "t.mp3", "This is not music at all.", false},
        {"CD audio without a header", "t.wav", std::string(2352, '\0'), false},
        {"FLAC cut short in its tag", "t.flac", "fLa", false},
        {"an Ogg page of another codec", "t.ogg", OggPage("\x7F" "FLAC\x01\x00"), false},
        {"an Ogg page whose packet lies beyond the file", "t.ogg", OggPage("\x01vorbis").substr(0, 30), false},
        {"RIFF of a video", "t.wav", "RIFF\x24\x10\x00\x00" "AVI LIST"s, false},
        {"an ID3 tag and nothing after it", "t.mp3", Id3Tag(100), false},
        {"MP3 frames past the first 8 KiB", "t.ogg", std::string(8192, '\x11') + mp3, false},
        {"two MPEG frames of other sample rates", "t.ogg",
         MpegFrames("\xFF\xFB\x90\x64", 417, 1) + MpegFrames("\xFF\xFB\x94\x64", 384, 1), false},
        {"a header of a reserved version", "t.mp3", "\xFF\xEB\x90\x64"s, false},
        {"a header of a reserved layer", "t.mp3", "\xFF\xF9\x90\x64"s, false},
        {"a header of a free bit rate", "t.mp3", "\xFF\xFB\x00\x64"s, false},
        {"a header of a bit rate that does not exist", "t.mp3", "\xFF\xFB\xF0\x64"s, false},
        {"a header of a reserved sample rate", "t.mp3", "\xFF\xFB\x9C\x64"s, false},
        {"a header of a reserved emphasis", "t.mp3", "\xFF\xFB\x90\x66"s, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::MemorySource file(test::Bytes(row.bytes.begin(), row.bytes.end()));
        DiscResult<bool> decoded = BeginsLikeDecodedAudio(file, row.name);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value(), row.plays);
    }
}

TEST(BeginsLikeDecodedAudio, AReadThatFailsIsNoAnswer)
{
    // The tag's header, the header after it, and the frames.
    const std::string mp3 = Id3Tag(5000) + testing::Mp3Head();
    for (std::uint64_t failAt : {0ull, 5010ull, 5500ull}) {
        SCOPED_TRACE(failAt);
        test::MemorySource file(test::Bytes(mp3.begin(), mp3.end()));
        file.failAt = failAt;
        DiscResult<bool> decoded = BeginsLikeDecodedAudio(file, "t.mp3");
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.fault(), DiscFault::kReadFailed);
    }
}

}  // namespace
}  // namespace zolvan
