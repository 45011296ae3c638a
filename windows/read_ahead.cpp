#include "windows/read_ahead.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zolvan {

namespace {

// As large as the copy's own reads: at 2 MB/s a piece takes an eighth of a
// second, so a stop never waits longer for the read under way.
constexpr DWORD kPieceBytes = 256 * 1024;

}  // namespace

UniqueHandle OpenCopySource(const std::wstring& path)
{
    return UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

FileReadAhead::FileReadAhead(std::vector<std::wstring> sources)
    : sources_(std::move(sources)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      openSlots_(CreateSemaphoreW(nullptr, kOpenedAhead, kOpenedAhead, nullptr)),
      openedFiles_(CreateSemaphoreW(nullptr, 0, kOpenedAhead, nullptr)),
      free_(CreateSemaphoreW(nullptr, kPieces, kPieces, nullptr)),
      filled_(CreateSemaphoreW(nullptr, 0, kPieces, nullptr))
{
    abandoned_.fault = ERROR_OPERATION_ABORTED;
    abandoned_.last = true;
    // Taken here, on the copy's thread: the reader never allocates.
    for (ReadPiece& piece : pieces_)
        piece.bytes.resize(kPieceBytes);
    if (!stop_.valid() || !openSlots_.valid() || !openedFiles_.valid() || !free_.valid() || !filled_.valid())
        return;
    opener_ = UniqueHandle(CreateThread(nullptr, 0, RunOpener, this, 0, nullptr));
    if (opener_.valid())
        thread_ = UniqueHandle(CreateThread(nullptr, 0, RunReader, this, 0, nullptr));
    if (!thread_.valid() && opener_.valid()) {
        SetEvent(stop_.get());
        WaitForSingleObject(opener_.get(), INFINITE);
    }
}

FileReadAhead::~FileReadAhead()
{
    if (!thread_.valid())
        return;
    SetEvent(stop_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
    WaitForSingleObject(opener_.get(), INFINITE);
}

bool FileReadAhead::Serves(const std::wstring& source) const
{
    return Started() && !midFile_ && nextFile_ < sources_.size() && sources_[nextFile_] == source;
}

ReadPiece& FileReadAhead::Take()
{
    midFile_ = true;
    // The reader ends only after a file's last piece, so a copy never waits
    // for one that will not come; should it end otherwise, the copy fails
    // rather than waits for ever.
    const HANDLE waits[] = {filled_.get(), thread_.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        nextFile_ = sources_.size();
        held_ = &abandoned_;
    } else {
        held_ = &pieces_[taken_ % kPieces];
    }
    return *held_;
}

void FileReadAhead::Give()
{
    if (held_ != &pieces_[taken_ % kPieces])
        return;
    held_ = nullptr;
    const ReadPiece& piece = pieces_[taken_ % kPieces];
    if (piece.last) {
        midFile_ = false;
        // After a fault nothing more is read.
        nextFile_ = piece.fault == NO_ERROR ? nextFile_ + 1 : sources_.size();
    }
    ++taken_;
    ReleaseSemaphore(free_.get(), 1, nullptr);
}

DWORD WINAPI FileReadAhead::RunOpener(void* self)
{
    static_cast<FileReadAhead*>(self)->OpenAll();
    return 0;
}

DWORD WINAPI FileReadAhead::RunReader(void* self)
{
    static_cast<FileReadAhead*>(self)->ReadAll();
    return 0;
}

void FileReadAhead::OpenAll()
{
    for (const std::wstring& source : sources_) {
        if (!WaitFor(openSlots_.get()))
            return;
        OpenedFile& opened = opened_[openedCount_ % kOpenedAhead];
        opened.file = OpenCopySource(source);
        // Length and dates in one question: each is a trip to the drive.
        opened.fault = opened.file.valid() && GetFileInformationByHandle(opened.file.get(), &opened.info)
                           ? NO_ERROR
                           : GetLastError();
        const bool failed = opened.fault != NO_ERROR;
        ++openedCount_;
        ReleaseSemaphore(openedFiles_.get(), 1, nullptr);
        if (failed)
            return;
    }
}

void FileReadAhead::ReadAll()
{
    for (std::size_t file = 0; file < sources_.size(); ++file) {
        if (!WaitFor(openedFiles_.get()))
            return;
        OpenedFile& opened = opened_[readCount_++ % kOpenedAhead];
        const bool more = ReadOne(opened);
        opened.file.Close();
        ReleaseSemaphore(openSlots_.get(), 1, nullptr);
        if (!more)
            return;
    }
}

// Reads one file whole into pieces; false when the reading ends here.
bool FileReadAhead::ReadOne(OpenedFile& opened)
{
    if (opened.fault != NO_ERROR) {
        ReadPiece* piece = FreePiece();
        if (!piece)
            return false;
        piece->fault = opened.fault;
        piece->opened = false;
        piece->last = true;
        Hand();
        return false;
    }
    // No read asks past the length: Wine makes one more trip to the drive
    // after a short read.
    std::uint64_t left = static_cast<std::uint64_t>(opened.info.nFileSizeHigh) << 32 | opened.info.nFileSizeLow;
    for (;;) {
        ReadPiece* piece = FreePiece();
        if (!piece)
            return false;
        const auto wanted = static_cast<DWORD>(std::min<std::uint64_t>(kPieceBytes, left));
        if (wanted > 0 && !ReadFile(opened.file.get(), piece->bytes.data(), wanted, &piece->count, nullptr)) {
            piece->fault = GetLastError();
            piece->count = 0;
            piece->last = true;
            Hand();
            return false;
        }
        left -= piece->count;
        const bool last = left == 0 || piece->count == 0;
        if (last) {
            piece->last = true;
            piece->created = opened.info.ftCreationTime;
            piece->accessed = opened.info.ftLastAccessTime;
            piece->modified = opened.info.ftLastWriteTime;
            piece->source = std::move(opened.file);
        }
        Hand();
        if (last)
            return true;
    }
}

// Waits for one of `semaphore`'s counts; false when the reading is to stop.
bool FileReadAhead::WaitFor(HANDLE semaphore)
{
    const HANDLE waits[] = {stop_.get(), semaphore};
    return WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

// The next piece to fill, once the copy has given it back; null when the
// reading is to stop.
ReadPiece* FileReadAhead::FreePiece()
{
    if (!WaitFor(free_.get()))
        return nullptr;
    ReadPiece& piece = pieces_[written_ % kPieces];
    piece.count = 0;
    piece.fault = NO_ERROR;
    piece.opened = true;
    piece.last = false;
    piece.source.Close();
    return &piece;
}

void FileReadAhead::Hand()
{
    ++written_;
    ReleaseSemaphore(filled_.get(), 1, nullptr);
}

}  // namespace zolvan
