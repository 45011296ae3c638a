#include "windows/read_ahead.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace zolvan {

namespace {

// As large as the copy's own reads: at 2 MB/s a piece takes an eighth of a
// second.
constexpr DWORD kPieceBytes = 256 * 1024;
// Opening a file takes the drive's file system several trips, each of which
// would leave the drive idle between two files: a thread of its own opens
// the next files while the reader reads.
constexpr std::size_t kOpenedAhead = 4;
constexpr std::size_t kPieces = 4;

// A file opened ahead of its reading, or the fault that kept it shut.
struct OpenedFile {
    UniqueHandle file;
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD fault = NO_ERROR;
};

}  // namespace

struct FileReadAhead::Shared {
    explicit Shared(std::vector<std::wstring> files)
        : sources(std::move(files)),
          stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          openSlots(CreateSemaphoreW(nullptr, kOpenedAhead, kOpenedAhead, nullptr)),
          openedFiles(CreateSemaphoreW(nullptr, 0, kOpenedAhead, nullptr)),
          free(CreateSemaphoreW(nullptr, kPieces, kPieces, nullptr)),
          filled(CreateSemaphoreW(nullptr, 0, kPieces, nullptr))
    {
    }

    bool Usable() const
    {
        return stop.valid() && openSlots.valid() && openedFiles.valid() && free.valid() && filled.valid();
    }

    const std::vector<std::wstring> sources;
    std::array<OpenedFile, kOpenedAhead> opened;
    std::size_t openedCount = 0;  // by the opener
    std::size_t readCount = 0;    // files taken up by the reader
    std::array<ReadPiece, kPieces> pieces;
    std::size_t written = 0;  // pieces filled, by the reader
    UniqueHandle stop, openSlots, openedFiles, free, filled;
    LONG holders = 1;  // the copy, and each thread while it runs
};

namespace {

using Shared = FileReadAhead::Shared;

void Release(Shared* shared)
{
    if (InterlockedDecrement(&shared->holders) == 0)
        delete shared;
}

// Waits for one of `semaphore`'s counts; false when the reading is to stop.
bool WaitFor(Shared& shared, HANDLE semaphore)
{
    const HANDLE waits[] = {shared.stop.get(), semaphore};
    return WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

// The next piece to fill, once the copy has given it back; null when the
// reading is to stop.
ReadPiece* FreePiece(Shared& shared)
{
    if (!WaitFor(shared, shared.free.get()))
        return nullptr;
    ReadPiece& piece = shared.pieces[shared.written % kPieces];
    piece.count = 0;
    piece.fault = NO_ERROR;
    piece.opened = true;
    piece.last = false;
    piece.source.Close();
    return &piece;
}

void Hand(Shared& shared)
{
    ++shared.written;
    ReleaseSemaphore(shared.filled.get(), 1, nullptr);
}

void OpenAll(Shared& shared)
{
    for (const std::wstring& source : shared.sources) {
        if (!WaitFor(shared, shared.openSlots.get()))
            return;
        OpenedFile& opened = shared.opened[shared.openedCount % kOpenedAhead];
        opened.file = OpenCopySource(source);
        // Length and dates in one question: each is a trip to the drive.
        opened.fault = opened.file.valid() && GetFileInformationByHandle(opened.file.get(), &opened.info)
                           ? NO_ERROR
                           : GetLastError();
        const bool failed = opened.fault != NO_ERROR;
        ++shared.openedCount;
        ReleaseSemaphore(shared.openedFiles.get(), 1, nullptr);
        if (failed)
            return;
    }
}

// Reads one file whole into pieces; false when the reading ends here.
bool ReadOne(Shared& shared, OpenedFile& opened)
{
    if (opened.fault != NO_ERROR) {
        ReadPiece* piece = FreePiece(shared);
        if (!piece)
            return false;
        piece->fault = opened.fault;
        piece->opened = false;
        piece->last = true;
        Hand(shared);
        return false;
    }
    // No read asks past the length: Wine makes one more trip to the drive
    // after a short read.
    std::uint64_t left = static_cast<std::uint64_t>(opened.info.nFileSizeHigh) << 32 | opened.info.nFileSizeLow;
    for (;;) {
        ReadPiece* piece = FreePiece(shared);
        if (!piece)
            return false;
        const auto wanted = static_cast<DWORD>(std::min<std::uint64_t>(kPieceBytes, left));
        if (wanted > 0 && !ReadFile(opened.file.get(), piece->bytes.data(), wanted, &piece->count, nullptr)) {
            piece->fault = GetLastError();
            piece->count = 0;
            piece->last = true;
            Hand(shared);
            return false;
        }
        left -= piece->count;
        // An empty file is one piece of no bytes.
        const bool last = left == 0 || piece->count == 0;
        if (last) {
            piece->last = true;
            piece->created = opened.info.ftCreationTime;
            piece->accessed = opened.info.ftLastAccessTime;
            piece->modified = opened.info.ftLastWriteTime;
            piece->source = std::move(opened.file);
        }
        Hand(shared);
        if (last)
            return true;
    }
}

void ReadAll(Shared& shared)
{
    for (std::size_t file = 0; file < shared.sources.size(); ++file) {
        if (!WaitFor(shared, shared.openedFiles.get()))
            return;
        OpenedFile& opened = shared.opened[shared.readCount++ % kOpenedAhead];
        const bool more = ReadOne(shared, opened);
        opened.file.Close();
        ReleaseSemaphore(shared.openSlots.get(), 1, nullptr);
        if (!more)
            return;
    }
}

template <void (*Run)(Shared&)>
DWORD WINAPI RunThread(void* parameter)
{
    auto* shared = static_cast<Shared*>(parameter);
    Run(*shared);
    Release(shared);
    return 0;
}

template <void (*Run)(Shared&)>
UniqueHandle StartThread(Shared* shared)
{
    InterlockedIncrement(&shared->holders);
    UniqueHandle thread(CreateThread(nullptr, 0, RunThread<Run>, shared, 0, nullptr));
    if (!thread.valid())
        InterlockedDecrement(&shared->holders);  // the copy's own hold remains
    return thread;
}

}  // namespace

UniqueHandle OpenCopySource(const std::wstring& path)
{
    return UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

FileReadAhead::FileReadAhead(std::vector<std::wstring> sources) : shared_(new Shared(std::move(sources)))
{
    abandoned_.fault = ERROR_OPERATION_ABORTED;
    abandoned_.last = true;
    // Taken here, on the copy's thread: the reader never allocates.
    for (ReadPiece& piece : shared_->pieces)
        piece.bytes.resize(kPieceBytes);
    if (!shared_->Usable())
        return;
    opener_ = StartThread<OpenAll>(shared_);
    if (opener_.valid())
        reader_ = StartThread<ReadAll>(shared_);
    if (!reader_.valid())
        SetEvent(shared_->stop.get());
}

FileReadAhead::~FileReadAhead()
{
    if (shared_->stop.valid())
        SetEvent(shared_->stop.get());
    Release(shared_);
}

bool FileReadAhead::Serves(const std::wstring& source) const
{
    return Started() && !midFile_ && nextFile_ < shared_->sources.size() && shared_->sources[nextFile_] == source;
}

ReadPiece& FileReadAhead::Take()
{
    midFile_ = true;
    if (!waited_) {
        // The reader ends only after a file's last piece, so a copy never
        // waits for one that will not come; should it end otherwise, the
        // copy fails rather than waits for ever.
        const HANDLE waits[] = {shared_->filled.get(), reader_.get()};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            nextFile_ = shared_->sources.size();
            held_ = &abandoned_;
            return *held_;
        }
        waited_ = true;
    }
    held_ = &shared_->pieces[taken_ % kPieces];
    return *held_;
}

void FileReadAhead::Give()
{
    ReadPiece& piece = shared_->pieces[taken_ % kPieces];
    if (held_ != &piece)
        return;
    held_ = nullptr;
    waited_ = false;
    if (piece.last) {
        midFile_ = false;
        // After a fault nothing more is read.
        nextFile_ = piece.fault == NO_ERROR ? nextFile_ + 1 : shared_->sources.size();
    }
    ++taken_;
    ReleaseSemaphore(shared_->free.get(), 1, nullptr);
}

void FileReadAhead::PutBack()
{
    if (held_ != &shared_->pieces[taken_ % kPieces])
        return;
    held_ = nullptr;
    midFile_ = false;
}

}  // namespace zolvan
