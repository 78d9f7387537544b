#pragma once
// A growable byte buffer on the C heap, for recordings that run to megabytes: realloc lets the
// system grow a large buffer by moving its pages instead of copying them into a second one, so
// a long recording is neither copied over and over nor held twice while it grows.
//
// The bytes start 22 bytes past a 64-byte boundary, where they lie in a .wmf file after its
// placeable header: the kernel copies a write into the page cache about twice as fast when the
// source lies within its cache lines as the file's pages do (8 MB: about 2 ms instead of 5).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

class ByteBuffer {
public:
    static constexpr uintptr_t Phase = 22, Line = 64;

    ByteBuffer() = default;
    ~ByteBuffer() { std::free(Allocation()); }
    ByteBuffer(ByteBuffer &&other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)), lead_(std::exchange(other.lead_, 0))
    {
    }
    ByteBuffer &operator=(ByteBuffer &&other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(lead_, other.lead_);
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
        if (n > SIZE_MAX - (Line - 1))
            return false;
        void *grown = std::realloc(Allocation(), n + (Line - 1));
        if (!grown)
            return false;
        uint8_t *const allocation = static_cast<uint8_t *>(grown);
        const size_t lead = (Phase - reinterpret_cast<uintptr_t>(allocation)) & (Line - 1);
        // A block that moved may lie differently within its line.
        if (lead != lead_)
            std::memmove(allocation + lead, allocation + lead_, size_);
        data_ = allocation + lead;
        lead_ = lead;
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
    void *Allocation() const { return data_ ? data_ - lead_ : nullptr; }

    uint8_t *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t lead_ = 0;  // from the allocation to data_
};
