#pragma once
// A thread-safe table of platform objects behind 32-bit handles (Linux stand-in only).
// A handle is the slot index + 1 in its low 20 bits, so 0 stays the null handle, and the slot's
// generation in its high 12 bits. Freed slots are reused, so that a process that makes and ends
// objects all day keeps a table of the size it needs at once; a freed slot's generation moves
// on, so a stale handle finds nothing instead of somebody else's object. Slots are reused
// oldest first and only while MinFree more stay free, so one slot comes round to an old
// generation only after 4,096 x 64 objects have been made.

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

template <class T, class Mutex = std::mutex>
class HandleTable {
public:
    // Returns 0 when the table is full (about a million objects at once) or memory runs out.
    uint32_t Add(std::unique_ptr<T> object)
    {
        std::lock_guard<Mutex> lock(mutex_);
        uint32_t index;
        if (freeCount_ > MinFree) {
            index = oldestFree_;
            oldestFree_ = slots_[index].nextFree;
            --freeCount_;
        } else if (slots_.size() < MaxSlots) {
            try {
                slots_.emplace_back();
            } catch (const std::bad_alloc &) {
                return 0;
            }
            index = static_cast<uint32_t>(slots_.size() - 1);
        } else {
            return 0;
        }
        Slot &slot = slots_[index];
        slot.generation = (slot.generation + 1) & GenerationMask;
        slot.object = std::move(object);
        return slot.generation << IndexBits | (index + 1);
    }

    // Takes the object out of the table; null when the handle names nothing.
    std::unique_ptr<T> Remove(uint32_t bits)
    {
        std::lock_guard<Mutex> lock(mutex_);
        Slot *slot = Find(bits);
        if (!slot)
            return nullptr;
        std::unique_ptr<T> object = std::move(slot->object);
        const uint32_t index = (bits & IndexMask) - 1;
        slot->nextFree = NoSlot;
        if (freeCount_ == 0)
            oldestFree_ = index;
        else
            slots_[newestFree_].nextFree = index;
        newestFree_ = index;
        ++freeCount_;
        return object;
    }

    // Runs f(T *) under the table's lock, with null when the handle names nothing.
    template <class F>
    auto With(uint32_t bits, F f)
    {
        std::lock_guard<Mutex> lock(mutex_);
        Slot *slot = Find(bits);
        return f(slot ? slot->object.get() : nullptr);
    }

    // Objects in the table now.
    size_t Live()
    {
        std::lock_guard<Mutex> lock(mutex_);
        size_t live = 0;
        for (const Slot &slot : slots_)
            live += slot.object ? 1 : 0;
        return live;
    }

private:
    static constexpr uint32_t IndexBits = 20;
    static constexpr uint32_t IndexMask = (1u << IndexBits) - 1;
    static constexpr uint32_t GenerationMask = (1u << (32 - IndexBits)) - 1;
    static constexpr size_t MaxSlots = IndexMask - 1;  // no handle is all ones, INVALID_HANDLE_VALUE
    static constexpr size_t MinFree = 64;

    static constexpr uint32_t NoSlot = 0xFFFFFFFFu;

    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation = 0;
        uint32_t nextFree = NoSlot;  // while free: the slot freed after it
    };

    // The slot a handle names while it holds that handle's object; called with the lock held.
    Slot *Find(uint32_t bits)
    {
        const uint32_t index = bits & IndexMask;
        if (index == 0 || index > slots_.size())
            return nullptr;
        Slot &slot = slots_[index - 1];
        return slot.object && slot.generation == bits >> IndexBits ? &slot : nullptr;
    }

    Mutex mutex_;
    std::vector<Slot> slots_;
    // Freed slots queue oldest first through the slots themselves: ending an object, and making
    // the table, never need memory.
    uint32_t oldestFree_ = NoSlot, newestFree_ = NoSlot;
    size_t freeCount_ = 0;
};
