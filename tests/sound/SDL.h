/* The few SDL 1.2 names that SDL_sound.h needs, for the native build of
 * the sound library and its tests; the emulator's build uses SDL's own. */
#ifndef ZOLVAN_TEST_SDL_H
#define ZOLVAN_TEST_SDL_H

#include <stdint.h>

typedef uint8_t Uint8;
typedef uint16_t Uint16;
typedef uint32_t Uint32;

#define AUDIO_S16LSB 0x8010
#define AUDIO_S16 AUDIO_S16LSB
#define AUDIO_S16SYS AUDIO_S16LSB

#endif
