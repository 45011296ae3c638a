// The sound library's open, seek and decode on any bytes: the emulator
// opens the file a CUE sheet names, finds its length by a search of seeks,
// then seeks and reads sectors. The input goes through a file, as the
// library opens files by name.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "SDL_sound.h"

namespace {

// The input's file, one a process, removed as the process ends.
struct InputFile {
    const std::string path = "/tmp/zolvan-sound-fuzz-" + std::to_string(getpid()) + ".track";
    ~InputFile() { std::remove(path.c_str()); }
};

// The emulator's length search (its getLength), with a bound on its steps.
std::uint32_t length_ms(Sound_Sample* sample) {
    std::uint32_t time = 1, shift = 0;
    for (int step = 0; step < 100; ++step) {
        if (!Sound_Seek(sample, shift + time)) {
            if (time == 1) return shift;
            shift += time >> 1;
            time = 1;
        } else {
            if (time > (1u << 30)) return shift;
            time <<= 1;
        }
    }
    return shift;
}

void read_sectors(Sound_Sample* sample, int count) {
    for (int i = 0; i < count; ++i)
        if (Sound_Decode(sample) < sample->buffer_size) return;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const InputFile input;
    const std::string& path = input.path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Sound_AudioInfo desired = {AUDIO_S16, 2, 44100};
    Sound_Sample* sample = Sound_NewSampleFromFile(path.c_str(), &desired, 2352);
    if (sample == nullptr) return 0;
    const std::uint32_t length = length_ms(sample);
    read_sectors(sample, 8);
    // Seeks where the input's last bytes say, within and past the length.
    for (std::size_t i = 0; i < 3 && i < size; ++i) {
        const std::uint32_t ms = length == 0 ? data[size - 1 - i] : data[size - 1 - i] * (length + 20) / 255;
        if (Sound_Seek(sample, ms)) read_sectors(sample, 4);
    }
    if (Sound_Seek(sample, length)) read_sectors(sample, 4);
    Sound_SetBufferSize(sample, 4096 + data[0]);
    Sound_Seek(sample, 0);
    read_sectors(sample, 64);
    Sound_FreeSample(sample);
    return 0;
}
