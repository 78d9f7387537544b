#pragma once
// A thread-safe table of platform objects behind 32-bit handles (Linux stand-in only).
// A handle is the slot index + 1 in its low 20 bits, so 0 stays the null handle, and the slot's
// generation in its high 12 bits. Freed slots are reused, so that a process that makes and ends
// objects all day keeps a table of the size it needs at once; a freed slot's generation moves
// on, so a stale handle finds nothing instead of somebody else's object. Slots are reused
// oldest first and only while MinFree more stay free beside them, so one slot comes round to an
// old generation only after 4,096 x 64 objects have been made.
//
// Threads that each use their own objects share nothing: slots are made a chunk at a time and
// never move, each slot has its own lock on a cache line of its own, and freed slots queue in
// one of several queues, the one of the thread that freed them, from which the same thread
// takes them again (or, while its own has too few, another thread's). A table whose objects
// reach each other under their locks gives every slot the same Mutex instead.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

#include "platform/kernel/thread_state.h"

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
        FreeQueue &queue = queues_[ThisThreadsQueue()];
        std::lock_guard<std::mutex> lock(queue.mutex);
        slot->nextFree = NoSlot;
        if (queue.count == 0)
            queue.oldest = index;
        else
            SlotAt(queue.newest).nextFree = index;
        queue.newest = index;
        ++queue.count;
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
    static constexpr uint32_t QueueCount = 16;

    struct alignas(64) Slot {
        Mutex mutex;
        std::unique_ptr<T> object;   // under `mutex`
        uint32_t generation = 0;     // under `mutex`
        uint32_t nextFree = NoSlot;  // under its free queue's lock: the slot freed after it
    };

    // Freed slots, oldest first, linked through the slots themselves: ending an object never
    // needs memory.
    struct alignas(64) FreeQueue {
        std::mutex mutex;
        uint32_t oldest = NoSlot, newest = NoSlot;
        uint32_t count = 0;
    };

    // Threads are dealt the queues in turn; one that cannot keep its own for want of memory
    // shares the first.
    struct DealtQueue {
        static inline std::atomic<uint32_t> dealt{0};
        uint32_t queue = dealt.fetch_add(1, std::memory_order_relaxed) % QueueCount;
    };
    static uint32_t ThisThreadsQueue() noexcept
    {
        const DealtQueue *mine = ThreadState<DealtQueue>::Find();
        return mine ? mine->queue : 0;
    }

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

    // The oldest slot of a queue that holds more than MinFree; NoSlot otherwise. Called with the
    // queue's lock held.
    uint32_t TakeFree(FreeQueue &queue)
    {
        if (queue.count <= MinFree)
            return NoSlot;
        const uint32_t index = queue.oldest;
        queue.oldest = SlotAt(index).nextFree;
        --queue.count;
        return index;
    }

    // A free slot: this thread's queue's oldest once more than MinFree wait there, else another
    // queue's (one that is not busy), else a new one; NoSlot when the table is full or memory
    // for a new chunk runs out.
    uint32_t TakeSlot()
    {
        const uint32_t own = ThisThreadsQueue();
        {
            std::lock_guard<std::mutex> lock(queues_[own].mutex);
            if (const uint32_t index = TakeFree(queues_[own]); index != NoSlot)
                return index;
        }
        for (uint32_t other = (own + 1) % QueueCount; other != own; other = (other + 1) % QueueCount) {
            std::unique_lock<std::mutex> lock(queues_[other].mutex, std::try_to_lock);
            if (lock.owns_lock())
                if (const uint32_t index = TakeFree(queues_[other]); index != NoSlot)
                    return index;
        }
        std::lock_guard<std::mutex> lock(growMutex_);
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
    std::mutex growMutex_;           // for making slots
    FreeQueue queues_[QueueCount];
};
