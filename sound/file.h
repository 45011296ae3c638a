// A file read through the C library (fopen takes the ANSI file name that
// the emulator passes on Windows), with its size known at open.
#ifndef ZOLVAN_SOUND_FILE_H
#define ZOLVAN_SOUND_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "probe.h"

namespace sound {

class File final : public Bytes {
public:
    // Null if it cannot be opened or its size read.
    static std::unique_ptr<File> open(const char* name);
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Fewer bytes than asked only at the end or on a read error.
    std::size_t read(void* into, std::size_t bytes);
    // Reads exactly `bytes` at `offset`, or fails.
    bool read_at(std::int64_t offset, void* into, std::size_t bytes) override;
    bool seek(std::int64_t offset);
    // As fseek: from the start, the position or the end (SEEK_SET, _CUR, _END).
    bool seek(std::int64_t offset, int whence);
    std::int64_t tell() const { return position_; }
    std::int64_t size() const override { return size_; }

private:
    File(std::FILE* handle, std::int64_t size) : handle_(handle), size_(size) {}
    std::FILE* handle_;
    std::int64_t size_;
    std::int64_t position_ = 0;
};

}  // namespace sound

#endif
