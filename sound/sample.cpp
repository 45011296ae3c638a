// The C interface: each Sound_Sample is the first member of the object
// that owns its decoder and its buffer. No exception leaves these functions.
#include <new>
#include <vector>

#include "SDL_sound.h"
#include "probe.h"
#include "output.h"

namespace {

// Each list ends in a null pointer, which marks where it stops.
const char* ogg_extensions[] = {"OGG", nullptr};
const char* flac_extensions[] = {"FLAC", "FLA", nullptr};
const char* opus_extensions[] = {"OPUS", nullptr};
const char* mp3_extensions[] = {"MP3", "MP2", "MPGA", nullptr};
const char* wav_extensions[] = {"WAV", nullptr};
const char* aiff_extensions[] = {"AIFF", "AIF", "AIFC", nullptr};

// In the order of sound::Format after `unknown`. The emulator accepts a
// CUE sheet's FILE type if it is a decoder's first extension.
const Sound_DecoderInfo decoders[] = {
    {ogg_extensions, "Ogg Vorbis, by libvorbisfile", "Xiph.Org", "https://xiph.org/vorbis/"},
    {opus_extensions, "Ogg Opus, by opusfile", "Xiph.Org", "https://opus-codec.org/"},
    {flac_extensions, "FLAC, by libFLAC", "Xiph.Org", "https://xiph.org/flac/"},
    {mp3_extensions, "MPEG audio, by libmpg123", "the mpg123 project", "https://www.mpg123.de/"},
    {wav_extensions, "RIFF/WAVE: PCM, float, G.711, IMA and MS ADPCM", "Zolvan", ""},
    {aiff_extensions, "AIFF and AIFC: PCM, float, G.711", "Zolvan", ""},
};
// The list Sound_AvailableDecoders returns puts FLAC before Opus and ends in a null pointer.
// decoder_of indexes decoders, not this list, so reordering it does not change which info a sample
// gets.
const Sound_DecoderInfo* decoder_list[] = {&decoders[0], &decoders[2], &decoders[1], &decoders[3],
                                           &decoders[4], &decoders[5], nullptr};

// sample is the first member, and its opaque points back at the Opened, which is how every entry
// point finds its Opened. output owns the decoder, and buffer holds the interleaved stereo 16-bit
// frames that sample.buffer points into.
struct Opened {
    Sound_Sample sample{};
    sound::Output output;
    std::vector<std::int16_t> buffer;

    explicit Opened(std::unique_ptr<sound::PcmSource> source) : output(std::move(source)) {}
};

// A null sample gives null, so each entry point can be handed one.
Opened* opened(Sound_Sample* sample) { return sample == nullptr ? nullptr : static_cast<Opened*>(sample->opaque); }

std::unique_ptr<sound::PcmSource> open_source(const char* name, sound::Format& format) {
    std::unique_ptr<sound::File> file = sound::File::open(name);
    if (file == nullptr) return nullptr;
    // The launcher asked the same of this file before it handed the emulator
    // the CUE sheet that names it.
    const sound::Probe probe = sound::probe(*file, name);
    // Only a probe that says plays gets through. The openers take the file from offset 0, so a
    // seek back that fails refuses the file as well.
    if (probe.verdict != sound::Verdict::plays || !file->seek(0)) return nullptr;
    format = probe.format;
    switch (format) {
    case sound::Format::vorbis: return sound::open_vorbis(std::move(file));
    case sound::Format::opus: return sound::open_opus(std::move(file));
    case sound::Format::flac: return sound::open_flac(std::move(file));
    case sound::Format::mp3: return sound::open_mp3(std::move(file));
    case sound::Format::wav: return sound::open_wav(std::move(file));
    case sound::Format::aiff: return sound::open_aiff(std::move(file));
    case sound::Format::unknown: break;
    }
    return nullptr;
}

// Format values after unknown follow the table's order, so vorbis, 1, maps to decoders[0] and
// aiff, 6, to decoders[5]. unknown never gets here, since open_source gives null for it.
const Sound_DecoderInfo* decoder_of(sound::Format format) {
    return &decoders[static_cast<int>(format) - 1];
}

// A stereo 16-bit frame is 4 bytes: asking for 4099 bytes gives 1024 frames, 2048 samples and a
// buffer_size of 4096. Under 4 bytes fails and keeps the old buffer. Resizing can move the
// vector's storage, so sample.buffer is pointed at it again each time.
bool resize(Opened& opened, Uint32 bytes) {
    const std::size_t frames = bytes / 4;
    if (frames == 0) return false;
    opened.buffer.resize(frames * 2);
    opened.sample.buffer = opened.buffer.data();
    opened.sample.buffer_size = static_cast<Uint32>(frames * 4);
    return true;
}

}  // namespace

extern "C" {

int Sound_Init(void) { return 1; }

int Sound_Quit(void) { return 1; }

const Sound_DecoderInfo** Sound_AvailableDecoders(void) { return decoder_list; }

Sound_Sample* Sound_NewSampleFromFile(const char* fname, Sound_AudioInfo* desired, Uint32 bufferSize) {
    try {
        // Only native 16-bit stereo at cd_rate comes out. A desired field of 0 accepts that, and
        // any other value refuses the file.
        if (desired != nullptr && ((desired->format != 0 && desired->format != AUDIO_S16SYS) ||
                                   (desired->channels != 0 && desired->channels != 2) ||
                                   (desired->rate != 0 && desired->rate != sound::cd_rate)))
            return nullptr;
        sound::Format format = sound::Format::unknown;
        std::unique_ptr<sound::PcmSource> source = open_source(fname, format);
        if (source == nullptr) return nullptr;
        // The unique_ptr keeps ownership until every check has passed, so each early return frees
        // the decoder and the buffer.
        auto result = std::make_unique<Opened>(std::move(source));
        if (!result->output.usable() || !resize(*result, bufferSize)) return nullptr;
        Sound_Sample& sample = result->sample;
        sample.opaque = result.get();
        sample.decoder = decoder_of(format);
        sample.actual = {AUDIO_S16SYS, 2, sound::cd_rate};
        sample.desired = desired != nullptr ? *desired : sample.actual;
        sample.flags = SOUND_SAMPLEFLAG_CANSEEK;
        // The caller now owns the Opened through its first member and must return it to
        // Sound_FreeSample.
        return &result.release()->sample;
    } catch (...) {
        return nullptr;
    }
}

// Deleting null does nothing, so a null sample is accepted.
void Sound_FreeSample(Sound_Sample* sample) { delete opened(sample); }

int Sound_SetBufferSize(Sound_Sample* sample, Uint32 new_size) {
    Opened* self = opened(sample);
    try {
        return self != nullptr && resize(*self, new_size) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

Uint32 Sound_Decode(Sound_Sample* sample) {
    Opened* self = opened(sample);
    if (self == nullptr) return 0;
    try {
        // The count is in frames, half the buffer's samples, and the return is in bytes: 1024
        // frames give 4096.
        sound::Output::Result result = self->output.read(self->buffer.data(), self->buffer.size() / 2);
        int flags = SOUND_SAMPLEFLAG_CANSEEK;
        if (result.ended) flags |= SOUND_SAMPLEFLAG_EOF;
        if (result.damaged) flags |= SOUND_SAMPLEFLAG_ERROR;
        // The flags are rewritten on each call, so an EOF or ERROR from an earlier decode does not
        // stay set.
        sample->flags = static_cast<Sound_SampleFlags>(flags);
        return static_cast<Uint32>(result.frames * 4);
    } catch (...) {
        sample->flags = static_cast<Sound_SampleFlags>(SOUND_SAMPLEFLAG_CANSEEK | SOUND_SAMPLEFLAG_ERROR);
        return 0;
    }
}

int Sound_Seek(Sound_Sample* sample, Uint32 ms) {
    Opened* self = opened(sample);
    if (self == nullptr) return 0;
    // The frame at or just before the millisecond.
    if (!self->output.seek(static_cast<std::int64_t>(ms) * sound::cd_rate / 1000)) return 0;
    // A successful seek clears EOF and ERROR, leaving only CANSEEK.
    sample->flags = SOUND_SAMPLEFLAG_CANSEEK;
    return 1;
}

}  // extern "C"
