// What the sound library makes of an audio file, known from its headers
// alone: its format, and whether the library plays it. The launcher asks
// this of every file a CUE sheet names for the emulator to decode, and the
// library asks it again as it opens one, so that the two never disagree.
// No decoder and no system header: the launcher builds it too.
#ifndef ZOLVAN_SOUND_PROBE_H
#define ZOLVAN_SOUND_PROBE_H

#include <cstddef>
#include <cstdint>

namespace sound {

// Random access to a file's bytes.
class Bytes {
public:
    virtual ~Bytes() = default;
    virtual std::int64_t size() const = 0;
    // Exactly `count` bytes at `offset`, or false: past the end, or a read
    // that failed.
    virtual bool read_at(std::int64_t offset, void* into, std::size_t count) = 0;
};

enum class Format { unknown, vorbis, opus, flac, mp3, wav, aiff };

enum class Verdict {
    plays,       // the library opens it: audio, or a header with no audio (an empty track)
    unplayable,  // no format the library knows, or a form of one that it does not decode
    unread,      // a read within the file failed
};

struct Probe {
    Format format = Format::unknown;
    Verdict verdict = Verdict::unplayable;
};

// The format by content (detect.h), then that format's headers against what
// its decoder takes: at most max_channels channels (more than two are mixed
// down to stereo), a rate from lowest_rate to highest_rate, and for WAV and
// AIFF an encoding of pcm_layout.h. `name` is the file's name, which settles
// only a file that holds one MPEG frame header and nothing else of a format.
Probe probe(Bytes& file, const char* name);

constexpr int max_channels = 8;
constexpr int lowest_rate = 1000;
constexpr int highest_rate = 384000;

}  // namespace sound

#endif
