// The sound library through the calls the emulator makes, on files the
// reference encoders made at test time (tests/sound/make_sound_files.py,
// run first by ctest; ZOLVAN_SOUND_FILES names their folder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "SDL_sound.h"
#include "output.h"

namespace {

constexpr int cd_rate = 44100;
constexpr std::uint32_t sector_bytes = 2352;  // a raw CD sector: 588 stereo frames
constexpr double seconds = 3.0;                 // every file's length, as make_sound_files.py is run
constexpr double tones[2] = {440.0, 660.0};

std::string folder() {
    const char* set = std::getenv("ZOLVAN_SOUND_FILES");
    return set != nullptr ? set : "sound-files";
}

std::string path_of(const std::string& name) { return folder() + "/" + name + ".track"; }

struct Opened {
    Sound_Sample* sample;
    explicit Opened(const std::string& path) {
        Sound_AudioInfo desired = {AUDIO_S16, 2, cd_rate};  // as the emulator asks
        sample = Sound_NewSampleFromFile(path.c_str(), &desired, sector_bytes);
    }
    ~Opened() {
        if (sample != nullptr) Sound_FreeSample(sample);
    }
};

// Every frame from the current position on, as the emulator reads them:
// sector by sector until a short read.
std::vector<std::int16_t> decode_rest(Sound_Sample* sample, bool* error = nullptr) {
    std::vector<std::int16_t> frames;
    for (int sectors = 0; sectors < 100000; ++sectors) {
        std::uint32_t bytes = Sound_Decode(sample);
        const auto* data = static_cast<const std::int16_t*>(sample->buffer);
        frames.insert(frames.end(), data, data + bytes / 2);
        if (error != nullptr && (sample->flags & SOUND_SAMPLEFLAG_ERROR)) *error = true;
        if (bytes < sample->buffer_size) break;
    }
    return frames;
}

// The share of a channel's power at `hz` over `count` frames from `start`
// (Goertzel): near 1 for a clean tone of that frequency, near 0 for
// another one, a wrong rate or noise.
double tone_share(const std::vector<std::int16_t>& frames, int channel, std::size_t start, std::size_t count,
                  double hz) {
    const double w = 2 * M_PI * hz / cd_rate;
    double s1 = 0, s2 = 0, energy = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = frames[(start + i) * 2 + channel];
        const double s = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += x * x;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return energy == 0 ? 0 : 2 * power / (count * energy);
}

// DOSBox's own search for a track's length at mount (CDROM_Interface_Image::
// AudioFile::getLength): doubling steps of seeks, then halving; in bytes.
int dosbox_length(Sound_Sample* sample) {
    int time = 1;
    int shift = 0;
    if (!(sample->flags & SOUND_SAMPLEFLAG_CANSEEK)) return -1;
    while (true) {
        int success = Sound_Seek(sample, static_cast<unsigned int>(shift + time));
        if (!success) {
            if (time == 1) return static_cast<int>(std::lround(static_cast<double>(shift) * 176.4f));
            shift += time >> 1;
            time = 1;
        } else {
            if (time > ((std::numeric_limits<int>::max() - shift) / 2)) return -1;
            time = time << 1;
        }
    }
}

// The front left and right at full gain, the centre and surrounds at -3 dB:
// 5.1 mixed down keeps this much of each front side.
constexpr double surround_gain = 1 / (1 + 2 * 0.70710678);

struct Case {
    const char* name;
    const char* decoder;  // the first extension of the decoder that reads it
    int channels;
    double gain = 1;      // of the tones, as they come out
};

const Case cases[] = {
    {"vorbis", "OGG", 2},     {"vorbis-22k-mono", "OGG", 1}, {"opus", "OPUS", 2},
    {"opus-22k-mono", "OPUS", 1}, {"flac", "FLAC", 2},       {"flac-48k", "FLAC", 2},
    {"mp3", "MP3", 2},        {"mp3-id3", "MP3", 2},         {"mp3-22k-mono", "MP3", 1},
    {"mp3-48k", "MP3", 2},    {"wav", "WAV", 2},             {"wav-22k-mono", "WAV", 1},
    {"wav-48k-24bit", "WAV", 2}, {"wav-8bit-mono", "WAV", 1}, {"aiff", "AIFF", 2},
    {"aiff-22k-mono", "AIFF", 1},
    {"wav-ima-adpcm", "WAV", 2}, {"wav-ms-adpcm-mono", "WAV", 1}, {"wav-mu-law", "WAV", 2},
    {"wav-a-law-mono", "WAV", 1}, {"wav-float64", "WAV", 2}, {"aifc-float32", "AIFF", 2},
    {"aifc-mu-law", "AIFF", 2},
    {"wav-5.1", "WAV", 6, surround_gain}, {"flac-5.1", "FLAC", 6, surround_gain},
    {"vorbis-5.1", "OGG", 6, surround_gain},
};

class Decoding : public testing::TestWithParam<Case> {};

TEST_P(Decoding, GivesTheToneItWasMadeFromAtCdRate) {
    const Case& c = GetParam();
    Opened file(path_of(c.name));
    ASSERT_NE(file.sample, nullptr);
    EXPECT_STREQ(file.sample->decoder->extensions[0], c.decoder);
    EXPECT_TRUE(file.sample->flags & SOUND_SAMPLEFLAG_CANSEEK);
    EXPECT_EQ(file.sample->actual.rate, 44100u);
    EXPECT_EQ(file.sample->actual.channels, 2);
    bool error = false;
    std::vector<std::int16_t> frames = decode_rest(file.sample, &error);
    EXPECT_FALSE(error);
    EXPECT_TRUE(file.sample->flags & SOUND_SAMPLEFLAG_EOF);
    EXPECT_NEAR(frames.size() / 2.0 / cd_rate, seconds, 1.0 / 75);
    ASSERT_GE(frames.size(), 2u * 2 * cd_rate);
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const double hz = tones[c.channels == 1 ? 0 : channel];
        EXPECT_GT(tone_share(frames, channel, cd_rate, cd_rate, hz), 0.8);
        double energy = 0;
        for (int i = 0; i < cd_rate; ++i) energy += double(frames[(cd_rate + i) * 2 + channel]) * frames[(cd_rate + i) * 2 + channel];
        // Half of full scale: an RMS of 0.35 of it, give or take the codec.
        EXPECT_NEAR(std::sqrt(energy / cd_rate) / 32767, 0.36 * c.gain, 0.06 * c.gain);
    }
}

// The frames after a seek to `ms` are those a whole decode has there: the
// offset between them that matches best (over +-5 ms) is within 1 ms. The
// emulator reads on sector by sector; the third and fourth are compared,
// by when a lossy decoder has settled after its seek.
TEST_P(Decoding, SeeksToTheMillisecond) {
    const Case& c = GetParam();
    Opened file(path_of(c.name));
    ASSERT_NE(file.sample, nullptr);
    const std::vector<std::int16_t> whole = decode_rest(file.sample);
    for (std::uint32_t ms : {1234u, 37u, 2500u, 1001u}) {
        SCOPED_TRACE(ms);
        ASSERT_TRUE(Sound_Seek(file.sample, ms));
        std::vector<std::int16_t> got;
        for (int sector = 0; sector < 4; ++sector) {
            ASSERT_EQ(Sound_Decode(file.sample), sector_bytes);
            const auto* data = static_cast<const std::int16_t*>(file.sample->buffer);
            got.insert(got.end(), data, data + sector_bytes / 2);
        }
        const long at = static_cast<long>(ms) * cd_rate / 1000;
        const long reach = cd_rate * 5 / 1000, from = 2 * 588, to = 4 * 588;
        long best = 0;
        double best_error = -1;
        for (long offset = -reach; offset <= reach; ++offset) {
            if (at + offset < 0 || static_cast<std::size_t>((at + offset + to) * 2) > whole.size()) continue;
            double error = 0;
            for (long i = from * 2; i < to * 2; ++i) {
                const double d = double(got[i]) - whole[(at + offset) * 2 + i];
                error += d * d;
            }
            if (best_error < 0 || error < best_error) {
                best_error = error;
                best = offset;
            }
        }
        EXPECT_LE(std::labs(best), cd_rate / 1000) << "best offset " << best << " frames";
    }
}

TEST_P(Decoding, LengthFoundTheEmulatorsWayIsTheTracks) {
    Opened file(path_of(GetParam().name));
    ASSERT_NE(file.sample, nullptr);
    const int bytes = dosbox_length(file.sample);
    EXPECT_NEAR(bytes / 176400.0, seconds, 1.0 / 75);
    // Past the end a seek fails; reading on after the search starts afresh.
    EXPECT_FALSE(Sound_Seek(file.sample, 3100));
    ASSERT_TRUE(Sound_Seek(file.sample, 0));
    EXPECT_EQ(Sound_Decode(file.sample), sector_bytes);
}

INSTANTIATE_TEST_SUITE_P(Formats, Decoding, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-' || ch == '.') ch = '_';
                             return name;
                         });

TEST(Decoders, NameEveryTypeACueSheetMayGive) {
    std::set<std::string> first;
    for (const Sound_DecoderInfo** decoder = Sound_AvailableDecoders(); *decoder != nullptr; ++decoder)
        first.insert((*decoder)->extensions[0]);
    EXPECT_EQ(first, (std::set<std::string>{"OGG", "FLAC", "OPUS", "MP3", "WAV", "AIFF"}));
}

// Damaged files: cut to 60 %, garbled over their middle third, or empty.
enum class Damage { truncated, garbled, empty };

struct DamagedCase {
    const char* name;
    Damage damage;
    bool shows;  // the damage must show: no sample, or ERROR by the end
};

std::vector<char> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DamagedFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, FailsCleanly) {
    const DamagedCase& c = GetParam();
    std::vector<char> data = read_whole(path_of(c.name));
    ASSERT_FALSE(data.empty());
    const std::size_t third = data.size() / 3;
    if (c.damage == Damage::truncated) data.resize(data.size() * 6 / 10);
    if (c.damage == Damage::empty) data.clear();
    if (c.damage == Damage::garbled) {
        std::uint32_t state = 12345;
        for (std::size_t i = third; i < 2 * third; ++i) {
            state = state * 1103515245 + 12345;
            data[i] = static_cast<char>(state >> 16);
        }
    }
    const std::string path = testing::TempDir() + "damaged-" + c.name + ".track";
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));

    Opened file(path);
    if (c.damage == Damage::empty) {
        EXPECT_EQ(file.sample, nullptr);
    } else if (file.sample != nullptr) {
        bool error = false;
        const std::vector<std::int16_t> frames = decode_rest(file.sample, &error);
        EXPECT_LE(frames.size() / 2.0 / cd_rate, seconds + 1.0 / 75);
        // The emulator seeks anywhere in what the length search found.
        const int length = dosbox_length(file.sample);
        for (std::uint32_t ms : {0u, 700u, static_cast<std::uint32_t>(length / 176.4)}) {
            if (Sound_Seek(file.sample, ms)) decode_rest(file.sample, &error);
        }
        if (c.shows) {
            EXPECT_TRUE(error);
        }
    }
    std::remove(path.c_str());
}

std::vector<DamagedCase> damaged_cases() {
    std::vector<DamagedCase> all;
    for (const char* name : {"vorbis", "opus", "flac", "mp3", "wav", "aiff"}) {
        const bool compressed = std::strcmp(name, "wav") != 0 && std::strcmp(name, "aiff") != 0;
        all.push_back({name, Damage::truncated, true});
        // Garbled samples are still samples to a PCM file.
        all.push_back({name, Damage::garbled, compressed});
        all.push_back({name, Damage::empty, true});
    }
    return all;
}

std::string damaged_name(const testing::TestParamInfo<DamagedCase>& info) {
    static const char* const damage[] = {"truncated", "garbled", "empty"};
    return std::string(info.param.name) + "_" + damage[static_cast<int>(info.param.damage)];
}

INSTANTIATE_TEST_SUITE_P(Formats, DamagedFile, testing::ValuesIn(damaged_cases()), damaged_name);

TEST(Opening, RefusesWhatItCannotGive) {
    Sound_AudioInfo mono = {AUDIO_S16, 1, cd_rate};
    EXPECT_EQ(Sound_NewSampleFromFile(path_of("wav").c_str(), &mono, sector_bytes), nullptr);
    Sound_AudioInfo cd = {AUDIO_S16, 2, cd_rate};
    EXPECT_EQ(Sound_NewSampleFromFile((folder() + "/missing.track").c_str(), &cd, sector_bytes), nullptr);
    EXPECT_EQ(Sound_NewSampleFromFile(path_of("wav").c_str(), &cd, 3), nullptr);
}

// A header and no audio: an empty track, which the emulator measures as
// none long and reads as ended, without damage.
TEST(EmptyTrack, OpensWithNoAudio) {
    const std::string path = testing::TempDir() + "empty.track";
    const char header[] = "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x44\xAC\x00\x00"
                          "\x10\xB1\x02\x00\x04\x00\x10\x00" "data\x00\x00\x00\x00";
    std::ofstream(path, std::ios::binary).write(header, sizeof header - 1);
    Opened file(path);
    ASSERT_NE(file.sample, nullptr);
    EXPECT_EQ(dosbox_length(file.sample), 0);
    ASSERT_TRUE(Sound_Seek(file.sample, 0));
    EXPECT_EQ(Sound_Decode(file.sample), 0u);
    EXPECT_TRUE(file.sample->flags & SOUND_SAMPLEFLAG_EOF);
    EXPECT_FALSE(file.sample->flags & SOUND_SAMPLEFLAG_ERROR);
    std::remove(path.c_str());
}

// A source whose audio ends early: it claims more frames than it gives,
// as a file cut short does.
class EndsEarly final : public sound::PcmSource {
public:
    EndsEarly(int rate, std::int64_t claimed, std::int64_t given) : given_(given) {
        rate_ = rate;
        channels_ = 2;
        frames_ = claimed;
    }
    std::size_t read(std::int16_t* into, std::size_t count) override {
        const std::size_t frames = static_cast<std::size_t>(std::min<std::int64_t>(count, given_ - position_));
        std::fill(into, into + 2 * frames, std::int16_t(1000));
        position_ += static_cast<std::int64_t>(frames);
        return frames;
    }
    bool seek(std::int64_t frame) override {
        position_ = frame;
        return true;
    }

private:
    std::int64_t given_;
    std::int64_t position_ = 0;
};

// After an early end, reading on without a seek finds the same end, as
// damage, and gives nothing: at CD rate, and through the resampler.
TEST(EarlyEnd, StaysAnErrorUntilTheNextSeek) {
    for (int rate : {cd_rate, 22050, 48000}) {
        SCOPED_TRACE(rate);
        sound::Output output(std::make_unique<EndsEarly>(rate, rate, rate / 4));
        ASSERT_TRUE(output.usable());
        std::vector<std::int16_t> buffer(588 * 2);
        sound::Output::Result result;
        for (int sector = 0; sector < 200 && !result.ended; ++sector) result = output.read(buffer.data(), 588);
        ASSERT_TRUE(result.ended);
        EXPECT_TRUE(result.damaged);
        for (int again = 0; again < 3; ++again) {
            result = output.read(buffer.data(), 588);
            EXPECT_EQ(result.frames, 0u);
            EXPECT_TRUE(result.ended);
            EXPECT_TRUE(result.damaged);
        }
        ASSERT_TRUE(output.seek(0));
        EXPECT_EQ(output.read(buffer.data(), 588).frames, 588u);
    }
}

}  // namespace
