#include "windows/win32_system.h"

#include "windows/handles.h"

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

}  // namespace

// The copy is a loop of its own rather than CopyFileExW: Wine's CopyFileExW
// never calls its progress routine, and the bar and the cancel need it.
CopyResult Win32System::CopyReplacing(const std::wstring& source, const std::wstring& destination,
                                      const CopyListener& listener)
{
    UniqueHandle from(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!from.valid())
        return CopyResult::kFailed;
    UniqueHandle to = CreateDestination(destination);
    // A read-only copy left by an earlier run refuses to be replaced.
    if (!to.valid() && GetLastError() == ERROR_ACCESS_DENIED && ClearReadOnly(destination))
        to = CreateDestination(destination);
    if (!to.valid())
        return CopyResult::kFailed;

    // From here on the old destination is gone: a copy that does not finish
    // leaves none rather than a part of one.
    const auto abandon = [&](CopyResult result) {
        to.Close();
        DeleteFileW(destination.c_str());
        return result;
    };
    // One buffer for every copy: a block this large is mapped and unmapped
    // anew by each allocation, which costs more than copying a small file.
    copyBuffer_.resize(kCopyChunkBytes);
    std::int64_t copied = 0;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(from.get(), copyBuffer_.data(), kCopyChunkBytes, &read, nullptr))
            return abandon(CopyResult::kFailed);
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(to.get(), copyBuffer_.data(), read, &written, nullptr) || written != read)
            return abandon(CopyResult::kFailed);
        copied += read;
        if (!listener(copied))
            return abandon(CopyResult::kCancelled);
    }

    // The game may look at the dates; the copy keeps the CD's.
    FILETIME created, accessed, modified;
    if (GetFileTime(from.get(), &created, &accessed, &modified))
        SetFileTime(to.get(), &created, &accessed, &modified);
    if (!to.Close())
        return abandon(CopyResult::kFailed);
    // Where the system lets a read-only file be replaced (Wine, for root), the
    // flag stays.
    ClearReadOnly(destination);
    return CopyResult::kCopied;
}

}  // namespace zolvan
