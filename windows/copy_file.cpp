#include "windows/win32_system.h"

#include <algorithm>

#include "windows/handles.h"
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

// Writes `destination` from what `next` gives, a chunk at a time, until it
// gives nothing: `next(into, capacity, &got)` fills `into` and fails with the
// source's outcome. `finish` sees the handle before it is closed.
template <typename Next, typename Finish>
CopyOutcome FillDestination(const std::wstring& destination, std::vector<char>& buffer, Next next,
                            const CopyListener& listener, Finish finish)
{
    UniqueHandle to = CreateDestination(destination);
    // A read-only copy left by an earlier run refuses to be replaced.
    if (!to.valid() && GetLastError() == ERROR_ACCESS_DENIED && ClearReadOnly(destination))
        to = CreateDestination(destination);
    if (!to.valid())
        return DestinationFault(GetLastError());

    // From here on the old destination is gone: a copy that does not finish
    // leaves none rather than a part of one. The fault is read before the
    // delete can change the last error.
    const auto abandon = [&](CopyOutcome outcome) {
        to.Close();
        DeleteFileW(destination.c_str());
        return outcome;
    };
    // One buffer for every copy: a block this large is mapped and unmapped
    // anew by each allocation, which costs more than copying a small file.
    buffer.resize(kCopyChunkBytes);
    std::int64_t copied = 0;
    for (;;) {
        DWORD read = 0;
        if (CopyOutcome fault = next(buffer.data(), kCopyChunkBytes, &read); fault.result != CopyResult::kCopied)
            return abandon(fault);
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(to.get(), buffer.data(), read, &written, nullptr))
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

}  // namespace

// The copy is a loop of its own rather than CopyFileExW: Wine's CopyFileExW
// never calls its progress routine, and the bar and the cancel need it.
CopyOutcome Win32System::CopyReplacing(const std::wstring& source, const std::wstring& destination,
                                       const CopyListener& listener)
{
    UniqueHandle from(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!from.valid())
        return SourceFault(GetLastError());
    const auto next = [&](char* into, DWORD capacity, DWORD* got) -> CopyOutcome {
        if (!ReadFile(from.get(), into, capacity, got, nullptr))
            return SourceFault(GetLastError());
        return {};
    };
    // The game may look at the dates; the copy keeps the CD's.
    const auto keepDates = [&](HANDLE to) {
        FILETIME created, accessed, modified;
        if (GetFileTime(from.get(), &created, &accessed, &modified))
            SetFileTime(to, &created, &accessed, &modified);
    };
    return FillDestination(destination, copyBuffer_, next, listener, keepDates);
}

CopyOutcome Win32System::WriteReplacing(const std::wstring& destination, std::int64_t length, const ByteFeed& feed,
                                        const CopyListener& listener)
{
    std::int64_t offset = 0;
    const auto next = [&](char* into, DWORD capacity, DWORD* got) -> CopyOutcome {
        *got = static_cast<DWORD>(std::min<std::int64_t>(capacity, length - offset));
        if (*got == 0)
            return {};
        if (Outcome fed = feed(offset, into, *got); !fed.ok())
            return {CopyResult::kSourceFailed, fed.reason};
        offset += *got;
        return {};
    };
    return FillDestination(destination, copyBuffer_, next, listener, [](HANDLE) {});
}

}  // namespace zolvan
