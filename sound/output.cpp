#include "output.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <numeric>

namespace sound {
namespace {

// Frames asked of a decoder at a time.
constexpr std::size_t chunk_frames = 4096;
// speexdsp's default quality: clean at CD rates, and twice as fast as its
// "desktop" one, which held a 48 kHz Opus track under 100 x real time.
constexpr int resampler_quality = SPEEX_RESAMPLER_QUALITY_DEFAULT;
// How far the resampler's output may fall short of the length computed
// from the decoder's, by rounding, before it is called damage.
constexpr std::int64_t rounding_slack = 64;
// A resampled seek starts where an output frame falls on a source frame,
// every 44100 / gcd(rate, 44100) frames: at most this far back.
constexpr std::int64_t longest_alignment = cd_rate / 10;

}  // namespace

Output::Output(std::unique_ptr<PcmSource> source) : source_(std::move(source)) {
    if (source_->channels() > 2) downmix_ = std::make_unique<Downmix>(source_->speakers());
    const std::int64_t rate = source_->rate();
    if (source_->frames() > longest_source) return;
    if (rate == cd_rate) {
        frames_ = source_->frames();
        return;
    }
    int error = 0;
    resampler_ = speex_resampler_init(2, static_cast<spx_uint32_t>(rate), cd_rate, resampler_quality, &error);
    if (resampler_ != nullptr && error != RESAMPLER_ERR_SUCCESS) {
        speex_resampler_destroy(resampler_);
        resampler_ = nullptr;
    }
    frames_ = source_->frames() * cd_rate / rate;
    if (resampler_ != nullptr) speex_resampler_skip_zeros(resampler_);
}

Output::~Output() {
    if (resampler_ != nullptr) speex_resampler_destroy(resampler_);
}

bool Output::seek(std::int64_t frame) {
    if (frame < 0 || frame > frames_) return false;
    if (pending_ < 0 && !lost_ && frame == position_) return true;
    pending_ = frame;
    return true;
}

bool Output::settle() {
    if (pending_ < 0) return !lost_;
    const std::int64_t target = pending_;
    pending_ = -1;
    std::int64_t start = target;
    if (resampler_ != nullptr) {
        // Back to where an output frame falls on a source frame, and past
        // the filter's reach: the frames from the target on are then those
        // a read from the start gives there. Without such a frame nearby,
        // the stream starts less than one frame early.
        const std::int64_t rate = source_->rate();
        const std::int64_t step = cd_rate / std::gcd(rate, std::int64_t(cd_rate));
        const std::int64_t reach = 2 * std::int64_t(speex_resampler_get_output_latency(resampler_)) + 16;
        start = std::max<std::int64_t>(0, target - reach);
        if (step <= longest_alignment) start -= start % step;
    }
    const std::int64_t from = start * source_->rate() / cd_rate;
    lost_ = !source_->seek(from);
    if (lost_) return false;
    position_ = start;
    skip_ = target - start;
    source_position_ = from;
    source_ended_ = false;
    input_.clear();
    input_start_ = 0;
    if (resampler_ != nullptr) {
        speex_resampler_reset_mem(resampler_);
        speex_resampler_skip_zeros(resampler_);
    }
    return true;
}

std::size_t Output::pull(std::int16_t* into, std::size_t count, bool& ended_short) {
    count = std::min<std::size_t>(count, chunk_frames);
    std::size_t got;
    const std::size_t channels = static_cast<std::size_t>(source_->channels());
    if (channels == 2) {
        got = source_->read(into, count);
    } else {
        narrow_or_wide_.resize(count * channels);
        got = source_->read(narrow_or_wide_.data(), count);
        if (downmix_ != nullptr) {
            downmix_->apply(narrow_or_wide_.data(), got, into);
        } else {
            for (std::size_t i = 0; i < got; ++i) into[2 * i] = into[2 * i + 1] = narrow_or_wide_[i];
        }
    }
    source_position_ += static_cast<std::int64_t>(got);
    if (got == 0) {
        source_ended_ = true;
        ended_short = source_position_ < source_->frames();
    }
    return got;
}

std::size_t Output::resample(std::int16_t* into, std::size_t count, bool& ended_short) {
    std::size_t done = 0;
    while (done < count) {
        if (input_start_ * 2 == input_.size()) {
            input_.clear();
            input_start_ = 0;
            if (source_ended_) break;
            input_.resize(chunk_frames * 2);
            std::size_t got = pull(input_.data(), chunk_frames, ended_short);
            if (got == 0) {
                if (ended_short) {
                    // Nothing of this chunk is audio: the next read must
                    // find the source ended, not a chunk of silence to play.
                    input_.clear();
                    break;
                }
                // The resampler's latency in silence pushes out its last frames.
                got = static_cast<std::size_t>(speex_resampler_get_input_latency(resampler_));
                input_.assign(got * 2, 0);
            }
            input_.resize(got * 2);
        }
        spx_uint32_t in_frames = static_cast<spx_uint32_t>(input_.size() / 2 - input_start_);
        spx_uint32_t out_frames = static_cast<spx_uint32_t>(count - done);
        speex_resampler_process_interleaved_int(resampler_, input_.data() + input_start_ * 2, &in_frames,
                                                into + done * 2, &out_frames);
        input_start_ += in_frames;
        done += out_frames;
        if (in_frames == 0 && out_frames == 0) break;
    }
    return done;
}

std::size_t Output::produce(std::int16_t* into, std::size_t count, bool& ended_short) {
    count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), frames_ - position_));
    std::size_t done = 0;
    while (done < count && !ended_short) {
        std::int16_t* at = into + done * 2;
        std::size_t got = resampler_ != nullptr ? resample(at, count - done, ended_short) : pull(at, count - done, ended_short);
        if (got == 0) {
            // A clean end a few frames short of the computed length is rounding: silence fills it.
            std::int64_t missing = frames_ - position_ - static_cast<std::int64_t>(done);
            if (ended_short || missing > rounding_slack) {
                ended_short = true;
                break;
            }
            std::fill(at, into + count * 2, std::int16_t(0));
            got = count - done;
        }
        done += got;
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
}

Output::Result Output::read(std::int16_t* into, std::size_t count) {
    Result result;
    if (!settle()) {
        result.ended = result.damaged = true;
        return result;
    }
    const bool damaged_before = source_->damaged();
    bool ended_short = false;
    while (skip_ > 0 && !ended_short) {
        std::size_t got = produce(into, static_cast<std::size_t>(std::min<std::int64_t>(skip_, count)), ended_short);
        if (got == 0) break;
        skip_ -= static_cast<std::int64_t>(got);
    }
    if (skip_ == 0) result.frames = produce(into, count, ended_short);
    result.ended = position_ >= frames_ || ended_short;
    result.damaged = ended_short || (source_->damaged() && (!damaged_before || result.ended));
    return result;
}

}  // namespace sound
