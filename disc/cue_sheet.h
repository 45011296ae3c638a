// The CUE sheet of a CUE/BIN image, read as the emulator (DOSBox 0.74-3's
// IMGMOUNT) reads it, so that the launcher stages from an image exactly when
// the emulator can mount it.
//
// Commands read: FILE "name" BINARY; TRACK n MODE1/2048 | MODE1/2352 |
// MODE2/2336 | MODE2/2352 | AUDIO; INDEX n mm:ss:ff; PREGAP mm:ss:ff;
// CATALOG. Passed over: CDTEXTFILE, FLAGS, ISRC, PERFORMER, POSTGAP, REM,
// SONGWRITER, TITLE and empty lines. Keywords are read in any letter case.
// Anything else makes the sheet one the emulator refuses (kCueGarbage).
//
// The emulator players get is built without a sound library (SDL_sound), so
// it reads raw sectors only: a FILE of any other type (WAVE, MP3, OGG, ...)
// makes a sheet it refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disc/disc_fault.h"

namespace zolvan {

enum class TrackMode { kMode1_2048, kMode1_2352, kMode2_2336, kMode2_2352, kAudio };

// CD time: 75 frames (sectors) a second.
inline constexpr std::uint32_t kFramesPerSecond = 75;

struct CueTrack {
    int number = 0;
    TrackMode mode = TrackMode::kAudio;
    // The FILE it is in, as written in the sheet, unquoted. The caller
    // resolves it against the sheet's own folder.
    std::string file;
    // INDEX 01: where the track starts in its file, in sectors of its mode.
    std::uint64_t startSector = 0;
    // INDEX 00 when the sheet gives one, in sectors of the file.
    std::optional<std::uint64_t> index0;
    // PREGAP: silence before the track that the file does not hold, in sectors.
    std::uint64_t pregapSectors = 0;
};

struct CueSheet {
    std::vector<CueTrack> tracks;    // in order, numbered from 1
    std::vector<std::string> files;  // every FILE named, in order, as written
};

// A CUE sheet is a few lines; a longer file is something else, and the
// caller need not read past this many bytes of it.
inline constexpr std::size_t kMaxCueSheetBytes = 64 * 1024;

// The sheet, or kCueGarbage. Reads text only: it opens no file.
DiscResult<CueSheet> ParseCueSheet(std::string_view text);

// The names the FILE lines of `text` give, as written, also where the rest of
// it is not a sheet the emulator reads: which files belong to it.
std::vector<std::string> CueFileNames(std::string_view text);

}  // namespace zolvan
