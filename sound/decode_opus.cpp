// Ogg Opus through opusfile: always 48 kHz, any channel layout down-mixed
// to stereo by opusfile.
#include <opusfile.h>

#include "pcm_source.h"

namespace sound {
namespace {

// A negative request fails with -1; otherwise returns the bytes read, 0 at the end.
int read_callback(void* file, unsigned char* into, int bytes) {
    return bytes < 0 ? -1 : static_cast<int>(static_cast<File*>(file)->read(into, static_cast<std::size_t>(bytes)));
}

// opusfile takes 0 for success and -1 for failure.
int seek_callback(void* file, opus_int64 offset, int whence) {
    File& f = *static_cast<File*>(file);
    return f.seek(offset, whence) ? 0 : -1;
}

opus_int64 tell_callback(void* file) { return static_cast<File*>(file)->tell(); }

class OpusSource final : public PcmSource {
public:
    explicit OpusSource(std::unique_ptr<File> file) : file_(std::move(file)) {}
    ~OpusSource() override {
        if (opus_ != nullptr) op_free(opus_);
    }

    bool open() {
        // Before the decoder, which keeps its own idea of the file's position.
        damaged_ = !ogg_intact(*file_);
        // The decoder starts from the file's beginning, wherever ogg_intact left the file.
        if (!file_->seek(0)) return false;
        OpusFileCallbacks callbacks = {read_callback, seek_callback, tell_callback, nullptr};
        opus_ = op_open_callbacks(file_.get(), &callbacks, nullptr, 0, nullptr);
        // op_pcm_total and op_pcm_seek need a seekable stream, so other streams are refused.
        if (opus_ == nullptr || !op_seekable(opus_)) return false;
        rate_ = 48000;
        channels_ = 2;
        // -1 asks for the length over every link.
        frames_ = op_pcm_total(opus_, -1);
        if (frames_ < 0) return false;
        // Headers and no audio: an empty track, already at its end.
        return frames_ == 0 || op_pcm_seek(opus_, 0) == 0;
    }

    // op_read_stereo takes its room in values and returns frames; 2^14 values per call is 8192
    // stereo frames.
    std::size_t read(std::int16_t* into, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            std::size_t values = (count - done) * 2;
            if (values > 1 << 14) values = 1 << 14;
            int got = op_read_stereo(opus_, into + done * 2, static_cast<int>(values));
            // A hole is counted as damage, and reading goes on past it.
            if (got == OP_HOLE) {
                damaged_ = true;
                continue;
            }
            // 0 is the end; a negative result marks damage and stops.
            if (got <= 0) {
                if (got < 0) damaged_ = true;
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    bool seek(std::int64_t frame) override { return op_pcm_seek(opus_, frame) == 0; }

private:
    std::unique_ptr<File> file_;
    OggOpusFile* opus_ = nullptr;
};

}  // namespace

std::unique_ptr<PcmSource> open_opus(std::unique_ptr<File> file) {
    return open_as<OpusSource>(std::move(file));
}

}  // namespace sound
