#include <algorithm>
#include <cstring>
#include <vector>

#include "windows/handles.h"
#include "windows/system_error.h"
#include "windows/win32_system.h"

namespace zolvan {

namespace {

// Reads of a CD image's directories come small and close together: a
// record after another, a sector at a time. One read of this many bytes
// serves a run of them.
constexpr std::size_t kReadAheadBytes = 256 * 1024;
// A read this large (a file's run of sectors) goes straight into the
// caller's buffer: a copy through the window would cost more than it saves.
constexpr std::size_t kReadThroughBytes = 32 * 1024;

class Win32ReadableFile final : public ReadableFile {
public:
    Win32ReadableFile(UniqueHandle handle, std::uint64_t size) : handle_(std::move(handle)), size_(size) {}

    std::uint64_t Size() override { return size_; }

    Outcome ReadAt(std::uint64_t offset, void* into, std::size_t count) override
    {
        if (offset > size_ || count > size_ - offset)
            return {SystemErrorText(ERROR_HANDLE_EOF)};
        if (count >= kReadThroughBytes)
            return ReadThrough(offset, static_cast<char*>(into), count);
        if (offset < windowStart_ || offset + count > windowStart_ + window_.size()) {
            window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kReadAheadBytes, size_ - offset)));
            if (Outcome read = ReadThrough(offset, window_.data(), window_.size()); !read.ok()) {
                window_.clear();
                return read;
            }
            windowStart_ = offset;
        }
        std::memcpy(into, window_.data() + (offset - windowStart_), count);
        return {};
    }

private:
    // The offset goes with each read, so no file pointer is shared.
    Outcome ReadThrough(std::uint64_t offset, char* into, std::size_t count)
    {
        while (count > 0) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
            DWORD got = 0;
            if (!ReadFile(handle_.get(), into, asked, &got, &at))
                return {SystemErrorText(GetLastError())};
            if (got == 0)
                return {SystemErrorText(ERROR_HANDLE_EOF)};
            into += got;
            offset += got;
            count -= got;
        }
        return {};
    }

    UniqueHandle handle_;
    std::uint64_t size_;
    std::vector<char> window_;
    std::uint64_t windowStart_ = 0;
};

}  // namespace

OpenedFile Win32System::OpenReadable(const std::wstring& path)
{
    UniqueHandle handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid())
        return {nullptr, SystemErrorText(GetLastError())};
    DWORD high = 0;
    const DWORD low = GetFileSize(handle.get(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return {nullptr, SystemErrorText(GetLastError())};
    const std::uint64_t size = static_cast<std::uint64_t>(high) << 32 | low;
    return {std::make_unique<Win32ReadableFile>(std::move(handle), size), {}};
}

std::vector<std::wstring> Win32System::FileNamesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const std::wstring pattern = folder + (!folder.empty() && folder.back() == L'\\' ? L"*" : L"\\*");
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace zolvan
