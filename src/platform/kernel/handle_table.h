#pragma once
// A thread-safe table of platform objects behind 32-bit handles (Linux stand-in only).
// A handle is the slot index + 1 in its low 20 bits, so 0 stays the null handle, and the slot's
// generation in its high 12 bits. Freed slots are reused, so that a process that makes and ends
// objects all day keeps a table of the size it needs at once; a freed slot's generation moves
// on, so a stale handle finds nothing instead of somebody else's object. Slots are reused
// oldest first and only while MinFree more stay free, so one slot comes round to an old
// generation only after 4,096 x 64 objects have been made.
//
// Threads that each use their own objects share nothing on a look-up: slots are made a chunk at
// a time and never move, each slot has its own lock on a cache line of its own, and only making
// and ending an object take the table's lock (for the queue of free slots). A table whose
// objects reach each other under their locks gives every slot the same Mutex instead.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

template <class T, class Mutex = std::mutex>
class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable &) = delete;
    HandleTable &operator=(const HandleTable &) = delete;
    ~HandleTable()
    {
        for (std::atomic<Slot *> &chunk : chunks_)
            delete[] chunk.load(std::memory_order_relaxed);
    }

    // Returns 0 when the table is full (about a million objects at once) or memory runs out.
    uint32_t Add(std::unique_ptr<T> object)
    {
        const uint32_t index = TakeSlot();
        if (index == NoSlot)
            return 0;
        Slot &slot = SlotAt(index);
        std::lock_guard<Mutex> lock(slot.mutex);
        slot.generation = (slot.generation + 1) & GenerationMask;
        slot.object = std::move(object);
        return slot.generation << IndexBits | (index + 1);
    }

    // Takes the object out of the table; null when the handle names nothing.
    std::unique_ptr<T> Remove(uint32_t bits)
    {
        Slot *slot = Named(bits);
        if (!slot)
            return nullptr;
        std::unique_ptr<T> object;
        {
            std::lock_guard<Mutex> lock(slot->mutex);
            if (!Holds(*slot, bits))
                return nullptr;
            object = std::move(slot->object);
        }
        const uint32_t index = (bits & IndexMask) - 1;
        std::lock_guard<std::mutex> lock(freeMutex_);
        slot->nextFree = NoSlot;
        if (freeCount_ == 0)
            oldestFree_ = index;
        else
            SlotAt(newestFree_).nextFree = index;
        newestFree_ = index;
        ++freeCount_;
        return object;
    }

    // Runs f(T *) under the slot's lock, with null when the handle names nothing.
    template <class F>
    auto With(uint32_t bits, F f)
    {
        std::unique_lock<Mutex> lock;
        T *object = nullptr;
        if (Slot *slot = Named(bits)) {
            lock = std::unique_lock<Mutex>(slot->mutex);
            if (Holds(*slot, bits))
                object = slot->object.get();
        }
        return f(object);
    }

    // Objects in the table now.
    size_t Live()
    {
        const uint32_t made = made_.load(std::memory_order_acquire);
        size_t live = 0;
        for (uint32_t index = 0; index < made; ++index) {
            Slot &slot = SlotAt(index);
            std::lock_guard<Mutex> lock(slot.mutex);
            live += slot.object ? 1 : 0;
        }
        return live;
    }

private:
    static constexpr uint32_t IndexBits = 20;
    static constexpr uint32_t IndexMask = (1u << IndexBits) - 1;
    static constexpr uint32_t GenerationMask = (1u << (32 - IndexBits)) - 1;
    static constexpr uint32_t MaxSlots = IndexMask - 1;  // no handle is all ones, INVALID_HANDLE_VALUE
    static constexpr uint32_t MinFree = 64;
    static constexpr uint32_t ChunkBits = 8;
    static constexpr uint32_t ChunkSize = 1u << ChunkBits;
    static constexpr uint32_t ChunkCount = (MaxSlots + ChunkSize - 1) / ChunkSize;

    static constexpr uint32_t NoSlot = 0xFFFFFFFFu;

    struct alignas(64) Slot {
        Mutex mutex;
        std::unique_ptr<T> object;   // under `mutex`
        uint32_t generation = 0;     // under `mutex`
        uint32_t nextFree = NoSlot;  // under the table's freeMutex_; while free: the slot freed after it
    };

    Slot &SlotAt(uint32_t index)
    {
        return chunks_[index >> ChunkBits].load(std::memory_order_acquire)[index & (ChunkSize - 1)];
    }

    // The slot a handle's index names, whatever it holds now; null for an index never made.
    Slot *Named(uint32_t bits)
    {
        const uint32_t index = bits & IndexMask;
        if (index == 0 || index > made_.load(std::memory_order_acquire))
            return nullptr;
        return &SlotAt(index - 1);
    }

    // Whether the slot holds the handle's object; called with the slot's lock held.
    static bool Holds(const Slot &slot, uint32_t bits) { return slot.object && slot.generation == bits >> IndexBits; }

    // A free slot, the oldest once more than MinFree are free, else a new one; NoSlot when the
    // table is full or memory for a new chunk runs out.
    uint32_t TakeSlot()
    {
        std::lock_guard<std::mutex> lock(freeMutex_);
        if (freeCount_ > MinFree) {
            const uint32_t index = oldestFree_;
            oldestFree_ = SlotAt(index).nextFree;
            --freeCount_;
            return index;
        }
        const uint32_t index = made_.load(std::memory_order_relaxed);
        if (index >= MaxSlots)
            return NoSlot;
        std::atomic<Slot *> &chunk = chunks_[index >> ChunkBits];
        if (!chunk.load(std::memory_order_relaxed)) {
            Slot *fresh = new (std::nothrow) Slot[ChunkSize];
            if (!fresh)
                return NoSlot;
            chunk.store(fresh, std::memory_order_release);
        }
        made_.store(index + 1, std::memory_order_release);
        return index;
    }

    std::atomic<Slot *> chunks_[ChunkCount] = {};
    std::atomic<uint32_t> made_{0};  // slots made so far, all in chunks that exist
    // Freed slots queue oldest first through the slots themselves: ending an object, and making
    // the table, never need memory.
    std::mutex freeMutex_;
    uint32_t oldestFree_ = NoSlot, newestFree_ = NoSlot;
    uint32_t freeCount_ = 0;
};
