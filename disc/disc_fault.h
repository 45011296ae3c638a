// What can be wrong with a CD image, and the result type of the disc reader.
//
// Each fault is one thing the player can be told about the image; the comment
// on each value says what that is. The reader never crashes, loops or
// allocates without bound on a malformed image: it answers with one of these.
#pragma once

#include <optional>
#include <utility>

namespace zolvan {

enum class DiscFault {
    // The file could not be read where it claims to hold bytes: a read error
    // of the disk or of the network it lies on.
    kReadFailed,
    // The image ends before the data it describes does: it was cut short, by
    // an interrupted copy or download. Made again, it would serve.
    kTooShort,
    // No CD volume where a CD's data begins: the file is not an image of a
    // data CD at all (another kind of file, or an audio-only CD).
    kNotAnImage,
    // The image keeps its data in a form the emulator cannot read: MODE2/2336
    // sectors with their data where such sectors keep it (the emulator reads
    // them at the raw offset), or a file stored interleaved or in several
    // extents.
    kUnsupportedSectors,
    // A directory of the image is damaged: a record that does not fit its
    // directory, or a directory or file whose sectors lie past the end of the
    // volume.
    kBadDirectory,
    // A directory of the image points back into a directory that contains it.
    kDirectoryLoop,
    // The image states a length or size no CD has (a file or directory larger
    // than the whole volume, a sector size other than 2048 bytes).
    kAbsurdLength,
    // The CUE sheet is not one the emulator reads: an unknown command or
    // track type, a malformed time or track number, tracks out of order, no
    // track at all, a FILE of a type it does not take, or not text.
    kCueGarbage,
    // The CUE sheet is well formed, but its first track is not a data track
    // that starts the CD (an audio CD, or a data track behind a pregap): the
    // emulator would find no files on it.
    kNoDataTrack,
    // The image holds no file at this path. Not damage in itself: a file the
    // CD lacks is left out of the staging, as with a CD in a drive.
    kNotFound,
};

// A short stable name ("too-short", "directory-loop"), for logs and tests.
const char* DiscFaultName(DiscFault fault);

// A value, or the fault that kept the reader from it.
template <typename T>
class DiscResult {
public:
    DiscResult(T value) : value_(std::move(value)) {}
    DiscResult(DiscFault fault) : fault_(fault) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Only when !ok().
    DiscFault fault() const { return fault_; }

private:
    std::optional<T> value_;
    DiscFault fault_ = DiscFault::kNotFound;
};

}  // namespace zolvan
