// One decoder's view of a file: signed 16-bit frames of its channels,
// interleaved, at the file's own rate.
#ifndef ZOLVAN_SOUND_PCM_SOURCE_H
#define ZOLVAN_SOUND_PCM_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include <vector>

#include "downmix.h"
#include "file.h"

namespace sound {

class PcmSource {
public:
    virtual ~PcmSource() = default;
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // Which speaker each channel is for, where there are more than two.
    const std::vector<Speaker>& speakers() const { return speakers_; }
    // Every frame of the file, as its headers or a scan at open found.
    std::int64_t frames() const { return frames_; }
    // Set once the file showed damage: a bad block, a hole, a missing end.
    bool damaged() const { return damaged_; }

    // Up to `count` frames into `into`; 0 only at the end of the audio or
    // where damage stops it.
    virtual std::size_t read(std::int16_t* into, std::size_t count) = 0;
    // To frame `frame` (at most frames()); false leaves the position unknown.
    virtual bool seek(std::int64_t frame) = 0;

protected:
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    bool damaged_ = false;
    std::vector<Speaker> speakers_;
};

// Each opener takes the file, which probe() found of its format and
// playable; null if it cannot be decoded after all.
std::unique_ptr<PcmSource> open_vorbis(std::unique_ptr<File> file);
std::unique_ptr<PcmSource> open_opus(std::unique_ptr<File> file);
std::unique_ptr<PcmSource> open_flac(std::unique_ptr<File> file);
std::unique_ptr<PcmSource> open_mp3(std::unique_ptr<File> file);
std::unique_ptr<PcmSource> open_wav(std::unique_ptr<File> file);
std::unique_ptr<PcmSource> open_aiff(std::unique_ptr<File> file);

// A decoder of type Source on `file`, if its open() succeeds.
template <typename Source>
std::unique_ptr<PcmSource> open_as(std::unique_ptr<File> file) {
    auto source = std::make_unique<Source>(std::move(file));
    if (!source->open()) return nullptr;
    return source;
}

// Whether an Ogg file is whole: pages one after another, each with its
// checksum right and none missing, the last closing its stream. One read
// of the file, as fast as the disk.
bool ogg_intact(File& file);

}  // namespace sound

#endif
