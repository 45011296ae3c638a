// A file written whole or not at all: the bytes go to a new file beside the
// destination, which takes the destination's place by rename once they are
// all there. Whatever held the destination before, read-only included, keeps
// it until then; a replacement dropped before Commit leaves nothing behind.
#pragma once

#include <errno.h>
#include <sys/stat.h>

#include <string>

#include "linux/descriptor.h"

namespace zolvan {

class ReplacementFile {
public:
    // Makes the new file in `destination`'s folder; `error` is errno when it
    // cannot be made, else 0.
    ReplacementFile(const std::string& destination, int& error);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Writes all `count` bytes; errno on failure, else 0.
    int Write(const void* bytes, std::size_t count);

    // Makes the file readable by all and writable by its owner, gives it the
    // access and modification `times` (UTIME_OMIT keeps the present), writes
    // it through to the disk when `durable`, and puts it in the destination's
    // place. errno on failure, else 0; on failure nothing is left.
    int Commit(const struct timespec (&times)[2], bool durable);

private:
    std::string destination_;
    std::string temporary_;
    UniqueFd file_;
};

// A copy's failure to write: the disk or the user's quota is full, or not.
inline bool IsDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

}  // namespace zolvan
