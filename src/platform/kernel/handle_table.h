#pragma once
// A thread-safe table of platform objects behind 32-bit handles (Linux stand-in only).
// A handle is the slot index + 1, so 0 stays the null handle. Slots are never reused: a stale
// handle finds nothing instead of somebody else's object.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

template <class T, class Mutex = std::mutex>
class HandleTable {
public:
    // Returns 0 when the table is full (about four billion handles).
    uint32_t Add(std::unique_ptr<T> object)
    {
        std::lock_guard<Mutex> lock(mutex_);
        if (slots_.size() >= 0xFFFFFFF0u)
            return 0;
        slots_.push_back(std::move(object));
        return static_cast<uint32_t>(slots_.size());
    }

    // Takes the object out of the table; null when the handle names nothing.
    std::unique_ptr<T> Remove(uint32_t bits)
    {
        std::lock_guard<Mutex> lock(mutex_);
        if (bits == 0 || bits > slots_.size())
            return nullptr;
        return std::move(slots_[bits - 1]);
    }

    // Runs f(T *) under the table's lock, with null when the handle names nothing.
    template <class F>
    auto With(uint32_t bits, F f)
    {
        std::lock_guard<Mutex> lock(mutex_);
        T *object = bits != 0 && bits <= slots_.size() ? slots_[bits - 1].get() : nullptr;
        return f(object);
    }

    // Objects in the table now.
    size_t Live()
    {
        std::lock_guard<Mutex> lock(mutex_);
        size_t live = 0;
        for (const std::unique_ptr<T> &slot : slots_)
            live += slot ? 1 : 0;
        return live;
    }

private:
    Mutex mutex_;
    std::vector<std::unique_ptr<T>> slots_;
};
