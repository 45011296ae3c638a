#include "windows/win32_system.h"

#include <algorithm>

#include "windows/handles.h"
#include "windows/read_ahead.h"
#include "windows/system_error.h"

namespace zolvan {

namespace {

// Large enough for a local disk's speed, small enough that a CD reading 2 MB/s
// answers a cancel within a fifth of a second.
constexpr DWORD kCopyChunkBytes = 256 * 1024;

// Files copied from a CD carry the read-only flag, and the emulator cannot
// delete a read-only file after the game. Returns whether the flag was set.
bool ClearReadOnly(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    return SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) != FALSE;
}

UniqueHandle CreateDestination(const std::wstring& path)
{
    // Unshared until it is complete: nobody reads half a file.
    return UniqueHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// Seconds since 1970-01-01 UTC as a FILETIME: 100-nanosecond steps since 1601.
FILETIME FileTimeOf(std::int64_t unixSeconds)
{
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    const auto ticks = static_cast<std::uint64_t>(unixSeconds + kSecondsFrom1601To1970) * 10000000u;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

CopyOutcome SourceFault(DWORD error)
{
    return {CopyResult::kSourceFailed, SystemErrorText(error)};
}

CopyOutcome DestinationFault(DWORD error)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return {CopyResult::kDestinationInUse, SystemErrorText(error)};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return {CopyResult::kDestinationFull, SystemErrorText(error)};
    default:
        return {CopyResult::kDestinationFailed, SystemErrorText(error)};
    }
}

// Creates `destination` anew, or says why it cannot be.
CopyOutcome CreateReplacing(const std::wstring& destination, UniqueHandle& to)
{
    to = CreateDestination(destination);
    // A read-only copy left by an earlier run refuses to be replaced.
    if (!to.valid() && GetLastError() == ERROR_ACCESS_DENIED && ClearReadOnly(destination))
        to = CreateDestination(destination);
    if (!to.valid())
        return DestinationFault(GetLastError());
    return {};
}

// Writes `to`, the new `destination`, from what `next` gives, a chunk at a
// time, until it gives nothing: `next(&data, &got)` points `data` at `got`
// bytes that stay until its next call, or fails with the source's outcome.
// `finish` sees the handle before it is closed.
template <typename Next, typename Finish>
CopyOutcome FillDestination(UniqueHandle to, const std::wstring& destination, Next next,
                            const CopyListener& listener, Finish finish)
{
    // From here on the old destination is gone: a copy that does not finish
    // leaves none rather than a part of one. The fault is read before the
    // delete can change the last error.
    const auto abandon = [&](CopyOutcome outcome) {
        to.Close();
        DeleteFileW(destination.c_str());
        return outcome;
    };
    std::int64_t copied = 0;
    for (;;) {
        const char* data = nullptr;
        DWORD read = 0;
        if (CopyOutcome fault = next(&data, &read); fault.result != CopyResult::kCopied)
            return abandon(fault);
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(to.get(), data, read, &written, nullptr))
            return abandon(DestinationFault(GetLastError()));
        if (written != read)
            return abandon(DestinationFault(ERROR_DISK_FULL));
        copied += read;
        if (!listener(copied))
            return abandon({CopyResult::kCancelled, {}});
    }

    finish(to.get());
    if (!to.Close())
        return abandon(DestinationFault(GetLastError()));
    // Where the system lets a read-only file be replaced (Wine, for root), the
    // flag stays.
    ClearReadOnly(destination);
    return {CopyResult::kCopied, {}};
}

template <typename Next, typename Finish>
CopyOutcome FillDestination(const std::wstring& destination, Next next, const CopyListener& listener,
                            Finish finish)
{
    UniqueHandle to;
    if (CopyOutcome made = CreateReplacing(destination, to); made.result != CopyResult::kCopied)
        return made;
    return FillDestination(std::move(to), destination, next, listener, finish);
}

// Copies what the read-ahead has of its next file: the reading, with its
// faults, was done on the reader's thread.
CopyOutcome CopyReadAhead(FileReadAhead& readAhead, const std::wstring& destination, const CopyListener& listener)
{
    // A source that cannot be opened leaves the old copy in place.
    ReadPiece* piece = &readAhead.Take();
    if (!piece->opened)
        return SourceFault(piece->fault);
    // A destination in use leaves the read-ahead as it was, for the next try.
    UniqueHandle to;
    if (CopyOutcome made = CreateReplacing(destination, to); made.result != CopyResult::kCopied) {
        readAhead.PutBack();
        return made;
    }
    UniqueHandle source;
    FILETIME created{}, accessed{}, modified{};
    // Every piece goes back, the last one with the file's dates and handle.
    const auto giveBack = [&] {
        const bool ended = piece->last;
        if (ended) {
            created = piece->created;
            accessed = piece->accessed;
            modified = piece->modified;
            source = std::move(piece->source);
        }
        readAhead.Give();
        piece = nullptr;
        return ended;
    };
    bool handed = false;  // the piece's bytes were handed to the copy
    const auto next = [&](const char** data, DWORD* got) -> CopyOutcome {
        *got = 0;
        if (handed) {
            handed = false;
            if (giveBack())
                return {};
            piece = &readAhead.Take();
        }
        if (piece->fault != NO_ERROR)
            return SourceFault(piece->fault);
        if (piece->count == 0) {  // an empty file's one piece
            giveBack();
            return {};
        }
        *data = piece->bytes.data();
        *got = piece->count;
        handed = true;
        return {};
    };
    // The game may look at the dates; the copy keeps the CD's.
    const auto keepDates = [&](HANDLE copy) { SetFileTime(copy, &created, &accessed, &modified); };
    return FillDestination(std::move(to), destination, next, listener, keepDates);
}

}  // namespace

void Win32System::ReadAhead(const std::vector<std::wstring>& sources)
{
    readAhead_.reset();
    if (sources.empty())
        return;
    auto readAhead = std::make_unique<FileReadAhead>(sources);
    if (readAhead->Started())
        readAhead_ = std::move(readAhead);
}

// The copy is a loop of its own rather than CopyFileExW: Wine's CopyFileExW
// never calls its progress routine, and the bar and the cancel need it.
CopyOutcome Win32System::CopyReplacing(const std::wstring& source, const std::wstring& destination,
                                       const CopyListener& listener)
{
    if (readAhead_ && readAhead_->Serves(source)) {
        const CopyOutcome outcome = CopyReadAhead(*readAhead_, destination, listener);
        // A copy tried again reads for itself, unless nothing of the file
        // was used.
        if (outcome.result != CopyResult::kCopied && !readAhead_->Serves(source))
            readAhead_.reset();
        return outcome;
    }
    // The copies go another way than was foretold: what was read ahead is of
    // no use.
    readAhead_.reset();

    UniqueHandle from = OpenCopySource(source);
    if (!from.valid())
        return SourceFault(GetLastError());
    // Reads ask for no byte past the length the file has: a read past the end
    // is one more trip to the drive, and Wine makes it after every short read.
    DWORD high = 0;
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(from.get(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return SourceFault(GetLastError());
    std::int64_t left = static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
    // One buffer for every copy: a block this large is mapped and unmapped
    // anew by each allocation, which costs more than copying a small file.
    copyBuffer_.resize(kCopyChunkBytes);
    const auto next = [&](const char** data, DWORD* got) -> CopyOutcome {
        *got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::int64_t>(kCopyChunkBytes, left));
        if (wanted > 0 && !ReadFile(from.get(), copyBuffer_.data(), wanted, got, nullptr))
            return SourceFault(GetLastError());
        left -= *got;
        *data = copyBuffer_.data();
        return {};
    };
    // The game may look at the dates; the copy keeps the CD's.
    const auto keepDates = [&](HANDLE to) {
        FILETIME created, accessed, modified;
        if (GetFileTime(from.get(), &created, &accessed, &modified))
            SetFileTime(to, &created, &accessed, &modified);
    };
    return FillDestination(destination, next, listener, keepDates);
}

CopyOutcome Win32System::WriteReplacing(const std::wstring& destination, std::int64_t length, const ByteFeed& feed,
                                        const CopyListener& listener, std::optional<std::int64_t> date)
{
    copyBuffer_.resize(kCopyChunkBytes);
    std::int64_t offset = 0;
    const auto next = [&](const char** data, DWORD* got) -> CopyOutcome {
        *got = static_cast<DWORD>(std::min<std::int64_t>(kCopyChunkBytes, length - offset));
        if (*got == 0)
            return {};
        if (Outcome fed = feed(offset, copyBuffer_.data(), *got); !fed.ok())
            return {CopyResult::kSourceFailed, fed.reason};
        offset += *got;
        *data = copyBuffer_.data();
        return {};
    };
    // The game may look at the dates; the copy keeps the CD's, as a copy
    // through the file system does.
    const auto keepDate = [&](HANDLE to) {
        if (!date)
            return;
        const FILETIME recorded = FileTimeOf(*date);
        SetFileTime(to, &recorded, &recorded, &recorded);
    };
    return FillDestination(destination, next, listener, keepDate);
}

}  // namespace zolvan
