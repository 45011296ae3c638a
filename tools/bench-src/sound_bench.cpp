// The sound library on long tracks, natively, through the emulator's calls:
//   sound_bench FILE...
// For each file: decoding speed as a multiple of real time (in the
// process's CPU time, which a busy machine disturbs less than wall time), the cost of
// opening it and of the emulator's length search at mount, and of one seek
// into its middle with the read that follows; the median of a few runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <cmath>
#include <vector>

#include "SDL_sound.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double cpu_since(std::clock_t start) { return double(std::clock() - start) / CLOCKS_PER_SEC; }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Sound_Sample* open(const char* path) {
    Sound_AudioInfo desired = {AUDIO_S16, 2, 44100};
    return Sound_NewSampleFromFile(path, &desired, 2352);
}

// The emulator's getLength, in bytes of CD audio.
int length_search(Sound_Sample* sample) {
    int time = 1, shift = 0;
    while (true) {
        if (!Sound_Seek(sample, static_cast<unsigned>(shift + time))) {
            if (time == 1) return static_cast<int>(std::lround(shift * 176.4f));
            shift += time >> 1;
            time = 1;
        } else {
            if (time > (std::numeric_limits<int>::max() - shift) / 2) return -1;
            time <<= 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = 3;
    std::printf("%-28s %10s %12s %12s %12s %12s\n", "file", "seconds", "decode x RT", "open ms", "length ms",
                "mid seek ms");
    for (int i = 1; i < argc; ++i) {
        std::vector<double> decode, opening, search, seek;
        double seconds = 0;
        for (int run = 0; run < runs; ++run) {
            Clock::time_point start = Clock::now();
            Sound_Sample* sample = open(argv[i]);
            opening.push_back(since(start) * 1000);
            if (sample == nullptr) {
                std::printf("%-28s does not open\n", argv[i]);
                return 1;
            }
            start = Clock::now();
            const int bytes = length_search(sample);
            search.push_back(since(start) * 1000);
            seconds = bytes / 176400.0;
            start = Clock::now();
            Sound_Seek(sample, static_cast<unsigned>(seconds * 500));
            Sound_Decode(sample);
            seek.push_back(since(start) * 1000);
            Sound_Seek(sample, 0);
            const std::clock_t cpu_start = std::clock();
            while (Sound_Decode(sample) == sample->buffer_size) {
            }
            decode.push_back(seconds / cpu_since(cpu_start));
            Sound_FreeSample(sample);
        }
        const char* name = argv[i];
        for (const char* c = argv[i]; *c; ++c)
            if (*c == '/') name = c + 1;
        std::printf("%-28s %10.1f %12.0f %12.2f %12.3f %12.2f\n", name, seconds, median(decode), median(opening),
                    median(search), median(seek));
    }
    return 0;
}
