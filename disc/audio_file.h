// The audio files a CUE sheet names for the emulator to decode: whether the
// emulator's sound library plays one, asked of that library's own probe
// (sound/probe.h), so that the launcher refuses exactly what the emulator
// would leave silent. The FILE's type word does not say what a file holds (a
// sheet's "Track02.ogg" is most often named WAVE).
#pragma once

#include <string_view>

#include "disc/byte_source.h"
#include "disc/disc_fault.h"

namespace zolvan {

// Whether the emulator plays `file`, an empty track included; `name` is
// the file's name as the sheet gives it. kReadFailed when a read of the
// file fails.
DiscResult<bool> EmulatorPlays(ByteSource& file, std::string_view name);

}  // namespace zolvan
