// Fuzz target: a CUE sheet, parsed, its files' names read, and its first
// track's layout taken; and the same bytes looked at as a music file the
// sheet names, by two names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "disc/audio_file.h"
#include "disc/iso_volume.h"
#include "fuzz_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzSource music(data, size);
    zolvan::EmulatorPlays(music, "Track02.ogg");
    zolvan::EmulatorPlays(music, "Track02.mp3");
    const std::vector<std::string> named = zolvan::CueFileNames(text);
    zolvan::DiscResult<zolvan::CueSheet> sheet = zolvan::ParseCueSheet(text);
    if (!sheet) return 0;
    // A sheet read has tracks, each naming a FILE the sheet lists, and its
    // files are the ones its FILE lines name.
    if (sheet->tracks.empty() || sheet->files.empty() || sheet->files != named) __builtin_trap();
    for (const std::string& decoded : sheet->decodedFiles) {
        if (std::find(named.begin(), named.end(), decoded) == named.end()) __builtin_trap();
    }
    zolvan::LayoutOf(sheet->tracks.front());
    return 0;
}
