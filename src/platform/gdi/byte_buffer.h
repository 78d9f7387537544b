#pragma once
// A growable byte buffer on the C heap, for recordings that run to megabytes: realloc lets the
// system grow a large buffer by moving its pages instead of copying them into a second one, so
// a long recording is neither copied over and over nor held twice while it grows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer() { std::free(data_); }
    ByteBuffer(ByteBuffer &&other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0))
    {
    }
    ByteBuffer &operator=(ByteBuffer &&other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ByteBuffer(const ByteBuffer &) = delete;
    ByteBuffer &operator=(const ByteBuffer &) = delete;

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    uint8_t *data() { return data_; }
    const uint8_t *data() const { return data_; }

    // Room for `n` bytes in all; false, with nothing changed, when the memory cannot be had.
    bool Reserve(size_t n)
    {
        if (n <= capacity_)
            return true;
        void *grown = std::realloc(data_, n);
        if (!grown)
            return false;
        data_ = static_cast<uint8_t *>(grown);
        capacity_ = n;
        return true;
    }

    // `n` more bytes at the end, inside the room reserved; returns where they start.
    uint8_t *Extend(size_t n)
    {
        uint8_t *at = data_ + size_;
        size_ += n;
        return at;
    }

private:
    uint8_t *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
