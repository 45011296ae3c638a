// The CUE sheet of a CUE/BIN image, read as the emulator (DOSBox 0.74-3's
// IMGMOUNT) reads it, so that the launcher stages from an image exactly when
// the emulator can mount it.
//
// Commands read: FILE "name" type; TRACK n MODE1/2048 | MODE1/2352 |
// MODE2/2336 | MODE2/2352 | AUDIO; INDEX n mm:ss:ff; PREGAP mm:ss:ff;
// CATALOG. Passed over: CDTEXTFILE, FLAGS, ISRC, PERFORMER, POSTGAP, REM,
// SONGWRITER, TITLE and empty lines. Keywords are read in any letter case.
// Anything else makes the sheet one the emulator refuses (kCueGarbage).
//
// A FILE's type is BINARY, raw sectors, or one the emulator hands to its
// sound library to decode (an OGG, MP3, FLAC, OPUS or WAVE track): see
// kDecodedFileTypes. The launcher never decodes such a file; it only checks
// that it is there and begins like audio the emulator decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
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
    // The file is compressed or wrapped audio that the emulator decodes, not
    // raw sectors that can be read as they lie.
    bool decoded = false;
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
    // The FILEs of a type the emulator decodes, as written: it opens each as
    // it reads the sheet, a track in it or not.
    std::vector<std::string> decodedFiles;
};

// The FILE types besides BINARY that the emulator decodes, in upper case
// (it reads the word in any letter case). DOSBox 0.74-3 takes WAVE, AIFF and
// MP3 by name, and otherwise the first file extension of each decoder its
// sound library lists; any other extension of a decoder (FLA, AIF, OGA) is
// refused. The emulator players get lists Ogg Vorbis, FLAC, Opus, MP3, WAV
// and AIFF. Whatever the word, the emulator knows the file by its content:
// see disc/audio_file.h.
inline constexpr std::string_view kDecodedFileTypes[] = {
    "WAVE", "AIFF", "MP3", "OGG", "FLAC", "OPUS", "WAV",
};

// A CUE sheet is a few lines; a longer file is something else, and the
// caller need not read past this many bytes of it.
inline constexpr std::size_t kMaxCueSheetBytes = 64 * 1024;

// The sheet, or kCueGarbage. Reads text only: it opens no file.
DiscResult<CueSheet> ParseCueSheet(std::string_view text);

// The names the FILE lines of `text` give, as written, also where the rest of
// it is not a sheet the emulator reads: which files belong to it.
std::vector<std::string> CueFileNames(std::string_view text);

// A sheet that the emulator reads as it reads `text`, a sheet ParseCueSheet
// takes, but for the files: each FILE whose name as written `renamed` holds
// names the file it maps to, quoted as it was, so that no line grows. The
// lines the emulator passes over (REM, TITLE, PERFORMER, empty ones, ...)
// are left out, CATALOG, which it reads, kept; every other line stays as it
// is, its CR LF or LF end too, so that no line grows past what the emulator
// reads. A name given must hold no double quote and, where the sheet wrote
// the name unquoted, no space.
std::string CueSheetNaming(std::string_view text, const std::map<std::string, std::string>& renamed);

}  // namespace zolvan
