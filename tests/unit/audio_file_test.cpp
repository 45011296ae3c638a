#include "disc/audio_file.h"

#include <gtest/gtest.h>

#include <string>

#include "audio_heads.h"

namespace zolvan {
namespace {

using namespace std::string_literals;
using testing::OggPage;

TEST(BeginsLikeDecodedAudio, TheFormatsTheEmulatorDecodesAndNoOther)
{
    const struct {
        const char* what;
        std::string head;
        bool plays;
    } rows[] = {
        {"Ogg Vorbis", testing::OggVorbisHead(), true},
        {"Ogg Opus", testing::OggOpusHead(), true},
        {"FLAC", testing::FlacHead(), true},
        {"WAVE", testing::WaveHead(), true},
        {"AIFF", "FORM\x00\x00\x10\x24" "AIFFCOMM"s, true},
        {"MP3, MPEG-1 layer III at 44.1 kHz", testing::Mp3Head(), true},
        {"MP3, MPEG-2 at 22.05 kHz", "\xFF\xF3\x80\xC4"s, true},
        {"MP3 behind an ID3v2.4 tag", "ID3\x04\x00\x00\x00\x00\x02\x01"s, true},
        {"an empty file", "", false},
        {"text", "This is not music at all.", false},
        {"CD audio without a header", std::string(2352, '\0'), false},
        {"FLAC cut short in its tag", "fLa", false},
        {"an Ogg page of another codec", OggPage("\x7F" "FLAC\x01\x00"), false},
        {"an Ogg page whose packet lies beyond the file", "OggS\x00\x02"s + std::string(20, '\x11') + "\x01\x1e", false},
        {"an Ogg page of a version to come", "OggS\x01"s + OggPage("\x01vorbis").substr(5), false},
        {"RIFF of a video", "RIFF\x24\x10\x00\x00" "AVI LIST"s, false},
        {"AIFF-C", "FORM\x00\x00\x10\x24" "AIFCFVER"s, false},
        {"MPEG sync of a reserved version", "\xFF\xEB\x90\x64"s, false},
        {"MPEG sync of a reserved layer", "\xFF\xF9\x90\x64"s, false},
        {"MPEG sync of a bit rate that does not exist", "\xFF\xFB\xF0\x64"s, false},
        {"MPEG sync of a reserved sample rate", "\xFF\xFB\x9C\x64"s, false},
        {"an ID3 tag of a size that is not one", "ID3\x04\x00\x00\x80\x00\x02\x01"s, false},
        {"an ID3 tag cut short", "ID3\x04\x00"s, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(BeginsLikeDecodedAudio(row.head), row.plays);
    }
}

}  // namespace
}  // namespace zolvan
