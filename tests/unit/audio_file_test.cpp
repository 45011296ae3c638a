/*
 * Tests EmulatorPlays, which judges from a file's bytes and its name whether the emulator's sound
 * library would decode it. A table of hand-built heads from audio_heads.h, each paired with a file
 * name and an expected verdict, runs through an in-memory source. A second test makes the source
 * fail partway and expects a kReadFailed fault rather than a verdict. Several rows give an
 * extension that disagrees with the content and still expect it to play, so in those cases the
 * bytes decide and the name does not.
 */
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
    // The size after the header is written syncsafe: seven bits in each of four bytes, with the
    // top bit clear. 20000 becomes 00 01 1C 20, since 1*16384 + 28*128 + 32 = 20000. The s suffix
    // keeps the zero revision and flag bytes inside the string.
    return "ID3\x04\x00\x00"s + static_cast<char>(bytes >> 21 & 0x7F) + static_cast<char>(bytes >> 14 & 0x7F) +
           static_cast<char>(bytes >> 7 & 0x7F) + static_cast<char>(bytes & 0x7F) + std::string(bytes, 'T');
}

// What the emulator's sound library decodes: the formats, and within each
// the forms, channel counts and rates its decoders take.
TEST(EmulatorPlays, TheFormsTheEmulatorDecodesAndNoOther)
{
    using testing::AiffHead;
    using testing::FlacHead;
    using testing::OggOpusHead;
    using testing::OggVorbisHead;
    using testing::WaveHead;
    // Two MPEG-1 layer III frames of 417 bytes. Later rows cut this to its first four bytes, a
    // lone frame header, or put junk or tags before it.
    const std::string mp3 = testing::Mp3Head();
    // IMA ADPCM: samples a block; MS ADPCM: samples a block, then the seven usual predictor pairs.
    const std::string ima = testing::Little(1017, 2);
    // For a 1024-byte stereo block of 4-bit MS ADPCM, (1024 - 7*2) * 8 / (4*2) + 2 = 1012 samples.
    // The IMA count above is (1024 - 4*2) * 8 / (4*2) + 1 = 1017.
    std::string ms = testing::Little(1012, 2) + testing::Little(7, 2);
    // Negative coefficients wrap through uint32 and keep their low two bytes, so -256 is written
    // as 00 FF, its 16-bit two's complement.
    for (int coefficient : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232})
        ms += testing::Little(static_cast<std::uint32_t>(coefficient), 2);
    // The extension block holds 16 valid bits and a channel mask of 0x3F, six bits for six
    // channels. Then comes a 16-byte subformat whose first two bytes carry tag 1; WaveHead
    // prefixes the block with its own size.
    const std::string extensible6 = testing::Little(16, 2) + testing::Little(0x3F, 4) + testing::Little(1, 2) +
                                    std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // One probe: a label for the failure trace, and the file name handed to EmulatorPlays, whose
    // extension matters for the lone-frame-header rows. Then come the file's bytes and the verdict
    // expected.
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
        bool plays;
    } rows[] = {
        {"Ogg Vorbis", "t.wav", OggVorbisHead(), true},
        {"Ogg Vorbis, 5.1", "t.ogg", OggVorbisHead(6), true},
        {"Ogg Vorbis, mono at 8 kHz", "t.ogg", OggVorbisHead(1, 8000), true},
        {"Ogg Vorbis of nine channels", "t.ogg", OggVorbisHead(9), false},
        {"Ogg Vorbis at 500 Hz", "t.ogg", OggVorbisHead(2, 500), false},
        {"Ogg Vorbis of a version to come", "t.ogg", OggVorbisHead(2, 44100, 1), false},
        {"Ogg Opus", "t.ogg", OggOpusHead(), true},
        {"Ogg Opus, 5.1", "t.opus", OggOpusHead(6, 1), true},
        {"Ogg Opus of three channels without a mapping", "t.opus", OggOpusHead(3, 0), false},
        {"FLAC", "t.ogg", FlacHead(), true},
        {"FLAC, 5.1 at 48 kHz and 24 bits", "t.flac", FlacHead(6, 48000, 24), true},
        {"FLAC at no rate", "t.flac", FlacHead(2, 0), false},
        {"FLAC at 3 bits", "t.flac", FlacHead(2, 44100, 3), false},
        {"WAVE", "t.ogg", WaveHead(), true},
        {"WAVE, 8-bit mono", "t.wav", WaveHead(1, 1, 22050, 8), true},
        {"WAVE, 24 bits in blocks padded to 32", "t.wav", WaveHead(1, 2, 44100, 24, 8), true},
        {"WAVE, 32-bit float", "t.wav", WaveHead(3, 2, 44100, 32), true},
        {"WAVE, 64-bit float", "t.wav", WaveHead(3, 2, 44100, 64), true},
        {"WAVE, A-law", "t.wav", WaveHead(6, 1, 8000, 8), true},
        {"WAVE, mu-law", "t.wav", WaveHead(7, 1, 8000, 8), true},
        {"WAVE, IMA ADPCM", "t.wav", WaveHead(0x11, 2, 44100, 4, 1024, ima), true},
        {"WAVE, MS ADPCM", "t.wav", WaveHead(2, 2, 44100, 4, 1024, ms), true},
        {"WAVE, 5.1 of WAVE_FORMAT_EXTENSIBLE", "t.wav", WaveHead(0xFFFE, 6, 48000, 16, 0, extensible6), true},
        {"WAVE, 8 channels", "t.wav", WaveHead(1, 8, 44100, 16), true},
        {"WAVE with a header and no audio: an empty track", "t.wav", WaveHead(1, 2, 44100, 16, 0, "", 0), true},
        {"WAVE of nine channels", "t.wav", WaveHead(1, 9, 44100, 16), false},
        {"WAVE of no channel", "t.wav", WaveHead(1, 0, 44100, 16, 4), false},
        {"WAVE, GSM 6.10", "t.wav", WaveHead(0x31, 1, 8000, 0, 65, testing::Little(320, 2)), false},
        {"WAVE, MPEG layer III inside", "t.wav", WaveHead(0x55, 2, 44100, 0, 1), false},
        {"WAVE, 24-bit float", "t.wav", WaveHead(3, 2, 44100, 24), false},
        {"WAVE, blocks shorter than their samples", "t.wav", WaveHead(1, 2, 44100, 16, 2), false},
        {"WAVE, IMA ADPCM blocks of no whole word", "t.wav", WaveHead(0x11, 2, 44100, 4, 1023, ima), false},
        {"WAVE, MS ADPCM without its predictors", "t.wav", WaveHead(2, 2, 44100, 4, 1024, ms.substr(0, 4)), false},
        {"WAVE at 500 Hz", "t.wav", WaveHead(1, 2, 500, 16), false},
        {"WAVE without its format", "t.wav", std::string("RIFF\x24\x10\x00\x00WAVEfmt ", 16), false},
        {"AIFF", "t.ogg", AiffHead(), true},
        {"AIFF-C, NONE", "t.aif", AiffHead(2, 16, "NONE"), true},
        {"AIFF-C, sowt", "t.aif", AiffHead(2, 16, "sowt"), true},
        {"AIFF-C, fl32", "t.aif", AiffHead(2, 32, "fl32", 588, 4), true},
        {"AIFF-C, fl64", "t.aif", AiffHead(2, 64, "fl64", 588, 8), true},
        {"AIFF-C, ulaw", "t.aif", AiffHead(1, 16, "ulaw", 588, 1), true},
        {"AIFF-C, alaw", "t.aif", AiffHead(1, 16, "alaw", 588, 1), true},
        {"AIFF, 5.1", "t.aif", AiffHead(6), true},
        {"AIFF-C, ima4", "t.aif", AiffHead(2, 16, "ima4", 64, 1), false},
        {"AIFF-C, MACE 3:1", "t.aif", AiffHead(2, 8, "MAC3", 64, 1), false},
        {"AIFF of 40 bits", "t.aif", AiffHead(2, 40, "", 588, 5), false},
        {"AIFF without its SSND", "t.ogg", "FORM\x00\x00\x10\x24" "AIFCFVER"s, false},
        {"MP3: two frames of MPEG-1 layer III", "t.ogg", mp3, true},
        {"MP3: two frames of MPEG-2 at 22.05 kHz", "t.ogg", MpegFrames("\xFF\xF3\x80\xC4", 208), true},
        {"MP3 after bytes that are not audio", "t.ogg", std::string(3000, '\x11') + mp3, true},
        {"MP3 behind two ID3v2 tags", "t.ogg", Id3Tag(20000) + Id3Tag(10) + mp3, true},
        {"FLAC behind an ID3v2 tag", "t.flac", Id3Tag(300) + FlacHead(), true},
        {"one MPEG frame header, in a file named MP3", "T.MP3", mp3.substr(0, 4), true},
        {"one MPEG frame header, in a file named OGG", "t.ogg", mp3.substr(0, 4), false},
        {"an empty file", "t.mp3", "", false},
        {"text", "t.mp3", "This is not music at all.", false},
        {"CD audio without a header", "t.wav", std::string(2352, '\0'), false},
        {"FLAC cut short in its tag", "t.flac", "fLa", false},
        {"FLAC cut short in its STREAMINFO", "t.flac", FlacHead().substr(0, 20), false},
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
        DiscResult<bool> decoded = EmulatorPlays(file, row.name);
        // Every row is readable in full, so each must yield a verdict; a file the library cannot
        // decode is a false value, not a fault.
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value(), row.plays);
    }
}

TEST(EmulatorPlays, AReadThatFailsIsNoAnswer)
{
    // The tag's header, the header after it, and the frames.
    const std::string mp3 = Id3Tag(5000) + testing::Mp3Head();
    // The tag occupies 10 + 5000 = 5010 bytes. So failing at 0 hits the tag's header, at 5010 the
    // first frame header, and at 5500 the second frame, which starts at 5010 + 417 = 5427.
    for (std::uint64_t failAt : {0ull, 5010ull, 5500ull}) {
        SCOPED_TRACE(failAt);
        test::MemorySource file(test::Bytes(mp3.begin(), mp3.end()));
        file.failAt = failAt;
        DiscResult<bool> decoded = EmulatorPlays(file, "t.mp3");
        // A failed read must come back as a fault however far the probe has got, never as a
        // verdict either way.
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.fault(), DiscFault::kReadFailed);
    }
}

}  // namespace
}  // namespace zolvan
