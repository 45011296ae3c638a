// Reads the files of a copy from the CD ahead of the copy, on threads of its
// own: one opens the next files, one reads them. A drive reads at its own
// pace only while it is asked for more: every moment it waits between two
// files (the last block written, the copy closed and dated, the next one
// created) is added to the time the player waits. With the reading ahead the
// drive goes on while the copy does all that.
//
// One reader, one taker: the copy takes the pieces of each file in turn, in
// the order given, and gives each back before it takes the next.
//
// A stop never waits for the drive: a real drive may retry a bad sector for
// tens of seconds inside one read. The threads own what they touch together
// with the copy, and the last of them to be done lets it go.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "windows/handles.h"

namespace zolvan {

// Opens a file to be copied from: the copy and its reading ahead open it the
// same way, so that a copy tried again meets the file as the first try did.
UniqueHandle OpenCopySource(const std::wstring& path);

// A piece of a file as it was read: some of its bytes, or the fault that
// ended its reading.
struct ReadPiece {
    std::vector<char> bytes;
    DWORD count = 0;
    DWORD fault = NO_ERROR;
    bool opened = true;  // false: the fault is the open's, nothing was read
    bool last = false;   // the file's last piece: its end, or its fault
    // On a last piece without fault: the file's dates, and the file itself,
    // for the copy to close once it is done with it.
    FILETIME created{}, accessed{}, modified{};
    UniqueHandle source;
};

class FileReadAhead {
public:
    // Starts reading `sources` in their order; Started() tells whether the
    // threads could be had for it.
    explicit FileReadAhead(std::vector<std::wstring> sources);
    // Stops the reading without waiting for the read under way, which ends
    // on its own thread.
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;

    bool Started() const { return reader_.valid(); }
    // Whether the next file to be taken is `source`, none of it taken yet.
    bool Serves(const std::wstring& source) const;
    // Waits for the next piece of the file being taken. Its reading ends
    // after a fault: a fault is always a last piece.
    ReadPiece& Take();
    // Gives back the piece that Take returned.
    void Give();
    // Takes back the Take of a file's first piece, when nothing of it was
    // used: the next Take returns that piece again.
    void PutBack();

    struct Shared;  // what the threads and the copy share

private:
    Shared* shared_;
    std::size_t taken_ = 0;  // pieces given back
    std::size_t nextFile_ = 0;
    bool midFile_ = false;
    bool waited_ = false;  // the piece at taken_ is filled and waited for
    ReadPiece abandoned_;  // what Take gives when the reader has gone
    ReadPiece* held_ = nullptr;
    UniqueHandle opener_, reader_;
};

}  // namespace zolvan
