/* The part of SDL_sound 1.0's interface that DOSBox's CD images use: open an
 * audio file as 44.1 kHz stereo signed 16-bit, decode it a buffer at a time,
 * seek it to the millisecond. Our own implementation, over the reference
 * decoders (libvorbisfile, libFLAC, libmpg123, opusfile) and our WAV and
 * AIFF readers; the format is known by the file's content. */
#ifndef ZOLVAN_SDL_SOUND_H
#define ZOLVAN_SDL_SOUND_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    SOUND_SAMPLEFLAG_NONE = 0,
    /* Sound_Seek works on this sample (every format here). */
    SOUND_SAMPLEFLAG_CANSEEK = 1,
    /* The last Sound_Decode reached the end of the audio. */
    SOUND_SAMPLEFLAG_EOF = 1 << 29,
    /* The last Sound_Decode met damaged or unreadable data: what it gave is
     * all the file had up to there. */
    SOUND_SAMPLEFLAG_ERROR = 1 << 30
} Sound_SampleFlags;

typedef struct {
    Uint16 format;   /* AUDIO_S16 etc., as SDL's */
    Uint8 channels;
    Uint32 rate;
} Sound_AudioInfo;

typedef struct {
    /* Upper-case; the first one names the decoder's type in a CUE sheet. */
    const char **extensions;
    const char *description;
    const char *author;
    const char *url;
} Sound_DecoderInfo;

typedef struct {
    void *opaque;
    const Sound_DecoderInfo *decoder;
    Sound_AudioInfo desired;
    Sound_AudioInfo actual;
    void *buffer;
    Uint32 buffer_size;
    Sound_SampleFlags flags;
} Sound_Sample;

/* Non-zero on success. Samples need no Sound_Init of their own, and outlive
 * Sound_Quit until Sound_FreeSample. */
int Sound_Init(void);
int Sound_Quit(void);

/* NULL-terminated, one decoder per type a CUE sheet may name. */
const Sound_DecoderInfo **Sound_AvailableDecoders(void);

/* NULL if the file cannot be opened, is of no known format, is damaged
 * beyond its headers, or desired asks for other than 44.1 kHz stereo
 * signed 16-bit (NULL desired gets that too). bufferSize is in bytes,
 * rounded down to whole frames of 4 bytes. */
Sound_Sample *Sound_NewSampleFromFile(const char *fname, Sound_AudioInfo *desired, Uint32 bufferSize);
void Sound_FreeSample(Sound_Sample *sample);
int Sound_SetBufferSize(Sound_Sample *sample, Uint32 new_size);

/* Fills sample->buffer from the current position; the number of bytes
 * given, fewer than the buffer holds only at the end (EOF) or on damage
 * (ERROR). */
Uint32 Sound_Decode(Sound_Sample *sample);

/* Moves to ms milliseconds from the start; 0 if that is past the end,
 * the position then unchanged. Success clears EOF and ERROR. */
int Sound_Seek(Sound_Sample *sample, Uint32 ms);

#ifdef __cplusplus
}
#endif

#endif
