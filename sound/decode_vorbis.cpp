// Ogg Vorbis through libvorbisfile.
#include <vorbis/vorbisfile.h>

#include "pcm_source.h"

namespace sound {
namespace {

// Returns the whole items of `size` bytes read, as vorbisfile expects; a size of 0 returns 0
// rather than dividing by zero.
std::size_t read_callback(void* into, std::size_t size, std::size_t count, void* file) {
    if (size == 0) return 0;
    return static_cast<File*>(file)->read(into, size * count) / size;
}

// vorbisfile takes 0 for success and -1 for failure.
int seek_callback(void* file, ogg_int64_t offset, int whence) {
    File& f = *static_cast<File*>(file);
    return f.seek(offset, whence) ? 0 : -1;
}

long tell_callback(void* file) { return static_cast<long>(static_cast<File*>(file)->tell()); }

// True when the first byte of the value 1 is 0. ov_read is told this so that samples land in host
// order.
bool host_is_big_endian() {
    const std::uint16_t one = 1;
    return *reinterpret_cast<const std::uint8_t*>(&one) == 0;
}

class VorbisSource final : public PcmSource {
public:
    explicit VorbisSource(std::unique_ptr<File> file) : file_(std::move(file)) {}
    ~VorbisSource() override {
        if (open_) ov_clear(&vorbis_);
    }

    bool open() {
        // Before the decoder, which keeps its own idea of the file's position.
        damaged_ = !ogg_intact(*file_);
        if (!file_->seek(0)) return false;
        ov_callbacks callbacks = {read_callback, seek_callback, nullptr, tell_callback};
        if (ov_open_callbacks(file_.get(), &vorbis_, nullptr, 0, callbacks) != 0) return false;
        // ov_clear is needed once ov_open_callbacks has succeeded, even if open fails later.
        open_ = true;
        // ov_pcm_total, ov_pcm_seek and the link checks below need a seekable stream.
        if (!ov_seekable(&vorbis_)) return false;
        // Every link of a chained stream must match the first, which
        // probe() found playable.
        const vorbis_info* first = ov_info(&vorbis_, 0);
        if (first == nullptr || first->channels < 1 || first->channels > max_channels) return false;
        for (int link = 1; link < ov_streams(&vorbis_); ++link) {
            const vorbis_info* info = ov_info(&vorbis_, link);
            if (info == nullptr || info->channels != first->channels || info->rate != first->rate) return false;
        }
        rate_ = static_cast<int>(first->rate);
        channels_ = first->channels;
        if (channels_ > 2) speakers_ = vorbis_speakers(channels_);
        // -1 sums the length of every link.
        frames_ = ov_pcm_total(&vorbis_, -1);
        if (frames_ < 0) return false;
        // Headers and no audio: an empty track, already at its end.
        return frames_ == 0 || ov_pcm_seek(&vorbis_, 0) == 0;
    }

    // ov_read gives bytes, at most 32 KiB per call, of signed 16-bit words (the 2 and the 1) in
    // host order.
    std::size_t read(std::int16_t* into, std::size_t count) override {
        std::size_t done = 0;
        const std::size_t frame_bytes = 2 * static_cast<std::size_t>(channels_);
        while (done < count) {
            int link = 0;
            std::size_t bytes = (count - done) * frame_bytes;
            if (bytes > 1 << 15) bytes = 1 << 15;
            long got = ov_read(&vorbis_, reinterpret_cast<char*>(into + done * channels_), static_cast<int>(bytes),
                               host_is_big_endian(), 2, 1, &link);
            // A hole marks damage, and reading continues past it.
            if (got == OV_HOLE) {
                damaged_ = true;
                continue;
            }
            // 0 is the end of the stream; a negative result marks damage and stops.
            if (got <= 0) {
                if (got < 0) damaged_ = true;
                break;
            }
            // Bytes to frames, at 2 bytes per channel.
            done += static_cast<std::size_t>(got) / frame_bytes;
        }
        return done;
    }

    bool seek(std::int64_t frame) override { return ov_pcm_seek(&vorbis_, frame) == 0; }

private:
    std::unique_ptr<File> file_;
    OggVorbis_File vorbis_{};
    bool open_ = false;
};

}  // namespace

std::unique_ptr<PcmSource> open_vorbis(std::unique_ptr<File> file) {
    return open_as<VorbisSource>(std::move(file));
}

}  // namespace sound
