/*
 * Opens a file for binary reading, records its size once by seeking to its end, and tracks the
 * read position itself, so that tell and relative seeks need no ftell.
 */
#include "file.h"

#include <climits>

namespace sound {

std::unique_ptr<File> File::open(const char* name) {
    if (name == nullptr) return nullptr;
    std::FILE* handle = std::fopen(name, "rb");
    if (handle == nullptr) return nullptr;
    // fseek's long offsets: files up to 2 GB, far past any CD track.
    long size = -1;
    if (std::fseek(handle, 0, SEEK_END) == 0) size = std::ftell(handle);
    if (size < 0 || std::fseek(handle, 0, SEEK_SET) != 0) {
        std::fclose(handle);
        return nullptr;
    }
    return std::unique_ptr<File>(new File(handle, size));
}

File::~File() { std::fclose(handle_); }

std::size_t File::read(void* into, std::size_t bytes) {
    std::size_t got = std::fread(into, 1, bytes, handle_);
    // The position advances only by what was read, so a short read at the end leaves it at the
    // true offset.
    position_ += static_cast<std::int64_t>(got);
    return got;
}

bool File::seek(std::int64_t offset) {
    // Offsets past LONG_MAX cannot be passed to fseek's long argument.
    if (offset < 0 || offset > LONG_MAX) return false;
    if (std::fseek(handle_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    position_ = offset;
    return true;
}

bool File::seek(std::int64_t offset, int whence) {
    // Any whence other than SEEK_CUR or SEEK_END counts from the start.
    const std::int64_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? size_ : 0;
    return seek(base + offset);
}

bool File::read_at(std::int64_t offset, void* into, std::size_t bytes) {
    return seek(offset) && read(into, bytes) == bytes;
}

}  // namespace sound
