// MPEG audio through libmpg123: always stereo, its encoder delay and
// padding cut where a LAME/Xing header gives them, its frames indexed by
// one scan at open so that every seek lands on its sample.
#include <mpg123.h>

#include <cstdlib>

#include "pcm_source.h"

namespace sound {
namespace {

mpg123_ssize_t read_callback(void* file, void* into, size_t bytes) {
    return static_cast<mpg123_ssize_t>(static_cast<File*>(file)->read(into, bytes));
}

off_t seek_callback(void* file, off_t offset, int whence) {
    File& f = *static_cast<File*>(file);
    return f.seek(offset, whence) ? static_cast<off_t>(f.tell()) : static_cast<off_t>(-1);
}

class Mp3Source final : public PcmSource {
public:
    explicit Mp3Source(std::unique_ptr<File> file) : file_(std::move(file)) {}
    ~Mp3Source() override {
        if (handle_ != nullptr) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    bool open() {
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_ == nullptr) return false;
        const long* rates = nullptr;
        std::size_t rate_count = 0;
        mpg123_rates(&rates, &rate_count);
        mpg123_format_none(handle_);
        for (std::size_t i = 0; i < rate_count; ++i)
            mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
        int encoding = 0, channels = 0;
        long rate = 0;
        if (mpg123_param(handle_, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0) != MPG123_OK ||
            mpg123_param(handle_, MPG123_INDEX_SIZE, -1000, 0) != MPG123_OK ||
            mpg123_replace_reader_handle(handle_, read_callback, seek_callback, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, file_.get()) != MPG123_OK ||
            mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || channels != 2 ||
            encoding != MPG123_ENC_SIGNED_16 || rate < 8000)
            return false;
        // A LAME header tells the length the encoder wrote; the scan finds
        // what the file holds. They differ in a file cut short or garbled.
        long delay = -1;
        bool lame_header = mpg123_getstate(handle_, MPG123_ENC_DELAY, &delay, nullptr) == MPG123_OK && delay >= 0;
        off_t told = mpg123_length(handle_);
        if (mpg123_scan(handle_) != MPG123_OK) return false;
        off_t found = mpg123_length(handle_);
        if (found < 0) return false;
        damaged_ = lame_header && std::llabs(static_cast<long long>(told) - found) >= 1152;
        rate_ = static_cast<int>(rate);
        channels_ = 2;
        frames_ = found;
        return seek(0);
    }

    std::size_t read(std::int16_t* into, std::size_t count) override {
        std::size_t done = 0;
        // A read may give no bytes yet ask for another; never endlessly.
        for (int idle = 0; done < count && idle < 64;) {
            std::size_t bytes = 0;
            int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(into + done * 2), (count - done) * 4,
                                     &bytes);
            done += bytes / 4;
            idle = bytes == 0 ? idle + 1 : 0;
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                if (mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK && rate == rate_) continue;
            }
            if (result == MPG123_OK) continue;
            if (result != MPG123_DONE) damaged_ = true;
            break;
        }
        return done;
    }

    bool seek(std::int64_t frame) override {
        return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) == static_cast<off_t>(frame);
    }

private:
    std::unique_ptr<File> file_;
    mpg123_handle* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<PcmSource> open_mp3(std::unique_ptr<File> file) {
    return open_as<Mp3Source>(std::move(file));
}

}  // namespace sound
