// Reads the files of a copy from the CD ahead of the copy, on a thread of its
// own. A drive reads at its own pace only while it is asked for more: every
// moment it waits between two files (the last block written, the copy closed
// and dated, the next one created) is added to the time the player waits.
// With the reading ahead the drive goes on while the copy does all that.
//
// One reader, one taker: the copy takes the pieces of each file in turn, in
// the order given, and gives each back before it takes the next.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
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
    // Starts reading `sources` in their order; Started() tells whether a
    // thread could be had for it.
    explicit FileReadAhead(std::vector<std::wstring> sources);
    // Stops the reading, after the read under way.
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;

    bool Started() const { return thread_.valid(); }
    // Whether the next file to be taken is `source`, none of it taken yet.
    bool Serves(const std::wstring& source) const;
    // Waits for the next piece of the file being taken. Its reading ends
    // after a fault: a fault is always a last piece.
    ReadPiece& Take();
    // Gives back the piece that Take returned.
    void Give();

private:
    // A file opened ahead of its reading, or the fault that kept it shut.
    struct OpenedFile {
        UniqueHandle file;
        BY_HANDLE_FILE_INFORMATION info{};
        DWORD fault = NO_ERROR;
    };

    static DWORD WINAPI RunOpener(void* self);
    static DWORD WINAPI RunReader(void* self);
    void OpenAll();
    void ReadAll();
    bool ReadOne(OpenedFile& opened);
    bool WaitFor(HANDLE semaphore);
    ReadPiece* FreePiece();
    void Hand();

    // Opening a file takes the drive's file system several trips, each of
    // which would leave the drive idle between two files: a thread of its
    // own opens the next files while the reader reads.
    static constexpr std::size_t kOpenedAhead = 4;
    static constexpr std::size_t kPieces = 4;
    std::vector<std::wstring> sources_;
    std::array<OpenedFile, kOpenedAhead> opened_;
    std::size_t openedCount_ = 0;  // by the opener
    std::size_t readCount_ = 0;    // files taken up by the reader
    std::array<ReadPiece, kPieces> pieces_;
    std::size_t written_ = 0;  // pieces filled, by the reader
    std::size_t taken_ = 0;    // pieces taken, by the copy
    std::size_t nextFile_ = 0;
    bool midFile_ = false;
    ReadPiece abandoned_;  // what Take gives when the reader has gone
    ReadPiece* held_ = nullptr;
    UniqueHandle stop_, openSlots_, openedFiles_, free_, filled_, opener_, thread_;
};

}  // namespace zolvan
