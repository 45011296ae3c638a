// The fuzzer's input as the bytes of one file of an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "disc/byte_source.h"

class FuzzSource : public zolvan::ByteSource {
public:
    FuzzSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() override { return size_; }
    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override {
        if (offset > size_ || count > size_ - offset) return false;
        std::memcpy(into, data_ + offset, count);
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};
