// FLAC through libFLAC's stream decoder: each decoded block is kept in
// 16-bit frames until read.
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "pcm_source.h"

namespace sound {
namespace {

// Decoded samples pass from libFLAC's write_callback into block_, interleaved and cut to 16 bits,
// and read() drains them. The file reaches the decoder only through the static callbacks, each of
// which is given `this`.
class FlacSource final : public PcmSource {
public:
    explicit FlacSource(std::unique_ptr<File> file) : file_(std::move(file)) {}
    ~FlacSource() override {
        if (decoder_ != nullptr) FLAC__stream_decoder_delete(decoder_);
    }

    // Must succeed before read or seek: it reads the metadata, and fails unless metadata_callback
    // accepted a STREAMINFO.
    bool open() {
        decoder_ = FLAC__stream_decoder_new();
        if (decoder_ == nullptr ||
            FLAC__stream_decoder_init_stream(decoder_, read_callback, seek_callback, tell_callback, length_callback,
                                             eof_callback, write_callback, metadata_callback, error_callback,
                                             this) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
            !FLAC__stream_decoder_process_until_end_of_metadata(decoder_) || !have_info_)
            return false;
        if (frames_ == 0) {
            // No length in the header: count the frames once.
            std::int64_t counted = 0;
            std::vector<std::int16_t> scratch_wide(4096 * static_cast<std::size_t>(channels_));
            for (std::size_t got; (got = read(scratch_wide.data(), 4096)) > 0;) counted += got;
            // None: headers and no audio, an empty track.
            frames_ = counted;
        }
        // Rewinds after the counting pass, which leaves the decoder at the end; with no frames,
        // seek(0) only marks the end.
        return seek(0);
    }

    // When block_ is used up, decodes one more FLAC frame, which write_callback appends to block_.
    std::size_t read(std::int16_t* into, std::size_t count) override {
        std::size_t done = 0;
        while (done < count && !ended_) {
            if (next_ == block_.size()) {
                block_.clear();
                next_ = 0;
                FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder_);
                // Stops at end of stream, after an abort, or on a failed decode; only the latter
                // two mark damage.
                if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED ||
                    !FLAC__stream_decoder_process_single(decoder_)) {
                    if (state != FLAC__STREAM_DECODER_END_OF_STREAM) damaged_ = true;
                    break;
                }
                // A call can pass metadata without audio and leave block_ empty, so it tries again
                // unless that call reached the end.
                if (block_.empty()) {
                    if (FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_END_OF_STREAM) break;
                    continue;
                }
            }
            // Copies whole frames only, bounded by the caller's room; next_ counts samples.
            std::size_t frames = std::min(count - done, (block_.size() - next_) / channels_);
            std::memcpy(into + done * channels_, block_.data() + next_, frames * channels_ * sizeof(std::int16_t));
            next_ += frames * channels_;
            done += frames;
        }
        return done;
    }

    bool seek(std::int64_t frame) override {
        block_.clear();
        next_ = 0;
        // libFLAC seeks to a sample, not past the last: the end is a state of ours.
        ended_ = frame >= frames_;
        // A failed seek clears the decoder's input buffer before reporting false.
        if (ended_ || FLAC__stream_decoder_seek_absolute(decoder_, static_cast<FLAC__uint64>(frame))) return true;
        FLAC__stream_decoder_flush(decoder_);
        return false;
    }

private:
    static FLAC__StreamDecoderReadStatus read_callback(const FLAC__StreamDecoder*, FLAC__byte into[], size_t* bytes,
                                                       void* self) {
        File& file = *static_cast<FlacSource*>(self)->file_;
        // A zero-byte request aborts; a file read that gives nothing is end of stream.
        if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        *bytes = file.read(into, *bytes);
        return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }
    static FLAC__StreamDecoderSeekStatus seek_callback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* self) {
        File& file = *static_cast<FlacSource*>(self)->file_;
        // Offsets past the file's size fail before the file is moved.
        return offset <= static_cast<FLAC__uint64>(file.size()) && file.seek(static_cast<std::int64_t>(offset))
                   ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                   : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    static FLAC__StreamDecoderTellStatus tell_callback(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* self) {
        *offset = static_cast<FLAC__uint64>(static_cast<FlacSource*>(self)->file_->tell());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    static FLAC__StreamDecoderLengthStatus length_callback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                           void* self) {
        *length = static_cast<FLAC__uint64>(static_cast<FlacSource*>(self)->file_->size());
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }
    // End of input is the file's position reaching its size.
    static FLAC__bool eof_callback(const FLAC__StreamDecoder*, void* self) {
        File& file = *static_cast<FlacSource*>(self)->file_;
        return file.tell() >= file.size();
    }
    static void metadata_callback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self) {
        auto& source = *static_cast<FlacSource*>(self);
        // Only the first STREAMINFO counts, and only with 1..max_channels channels and 4..32 bits;
        // otherwise have_info_ stays false and open fails.
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || source.have_info_) return;
        const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
        if (info.channels < 1 || static_cast<int>(info.channels) > max_channels || info.bits_per_sample < 4 ||
            info.bits_per_sample > 32)
            return;
        source.rate_ = static_cast<int>(info.sample_rate);
        source.channels_ = static_cast<int>(info.channels);
        source.bits_ = static_cast<int>(info.bits_per_sample);
        if (info.channels > 2) source.speakers_ = wav_speakers(source.channels_, 0);
        // A total of 0 means the header gives no length; open then counts the frames.
        source.frames_ = static_cast<std::int64_t>(info.total_samples);
        source.have_info_ = true;
    }
    static FLAC__StreamDecoderWriteStatus write_callback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                         const FLAC__int32* const channels[], void* self) {
        auto& source = *static_cast<FlacSource*>(self);
        const FLAC__FrameHeader& header = frame->header;
        // Every frame must match STREAMINFO, since block_ is interleaved by channels_ and scaled
        // by bits_.
        if (!source.have_info_ || static_cast<int>(header.channels) != source.channels_ ||
            static_cast<int>(header.bits_per_sample) != source.bits_)
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        const int bits = source.bits_;
        // Appended, because block_ is cleared only by read and seek.
        source.block_.resize(source.block_.size() + header.blocksize * header.channels);
        std::int16_t* out = source.block_.data() + source.block_.size() - header.blocksize * header.channels;
        for (unsigned i = 0; i < header.blocksize; ++i)
            for (unsigned c = 0; c < header.channels; ++c) {
                FLAC__int32 value = channels[c][i];
                *out++ = static_cast<std::int16_t>(bits >= 16 ? value >> (bits - 16) : value * (1 << (16 - bits)));
            }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void error_callback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self) {
        // Errors only mark damage here; decoding is not stopped.
        static_cast<FlacSource*>(self)->damaged_ = true;
    }

    std::unique_ptr<File> file_;
    FLAC__StreamDecoder* decoder_ = nullptr;
    bool have_info_ = false;
    int bits_ = 16;
    // True when seek targeted frames_ or beyond; read then gives nothing.
    bool ended_ = false;
    std::vector<std::int16_t> block_;
    // Index of the next unread sample in block_, not of a frame.
    std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<PcmSource> open_flac(std::unique_ptr<File> file) {
    return open_as<FlacSource>(std::move(file));
}

}  // namespace sound
