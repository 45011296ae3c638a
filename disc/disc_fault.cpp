#include "disc/disc_fault.h"

namespace zolvan {

const char* DiscFaultName(DiscFault fault) {
    switch (fault) {
        case DiscFault::kReadFailed: return "read-failed";
        case DiscFault::kTooShort: return "too-short";
        case DiscFault::kNotAnImage: return "not-an-image";
        case DiscFault::kUnsupportedSectors: return "unsupported-sectors";
        case DiscFault::kBadDirectory: return "bad-directory";
        case DiscFault::kDirectoryLoop: return "directory-loop";
        case DiscFault::kAbsurdLength: return "absurd-length";
        case DiscFault::kCueGarbage: return "cue-garbage";
        case DiscFault::kNoDataTrack: return "no-data-track";
        case DiscFault::kNotFound: return "not-found";
    }
    return "unknown";
}

}  // namespace zolvan
