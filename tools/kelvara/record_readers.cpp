/*
 * Lends a reader to a thread for one import without a lock: Borrow claims a slot through its
 * atomic flag, and Import draws with that slot's reader and frees the slot on every way out,
 * exceptions included.
 */
#include "record_readers.h"

#include <cstdint>
#include <functional>
#include <thread>

RecordReaders::Slot *RecordReaders::Borrow() const
{
    // A thread's id is often an aligned address, whose low bits are all alike: they are mixed
    // into the top ones (Fibonacci hashing).
    const uint64_t id = std::hash<std::thread::id>()(std::this_thread::get_id());
    const size_t first = static_cast<size_t>((id * 0x9E3779B97F4A7C15u) >> 58);  // 0 ... 63
    for (size_t k = 0; k < SlotCount; ++k) {
        Slot &slot = slots[(first + k) % SlotCount];
        // The load passes over a lent slot without writing to it; the exchange settles a race
        // between threads that both saw it free. Its acquire pairs with the release in Import.
        if (!slot.lent.load(std::memory_order_relaxed) && !slot.lent.exchange(true, std::memory_order_acquire))
            return &slot;
    }
    return nullptr;
}

ImportedPicture RecordReaders::Import(int32_t recordOffset, int64_t recordEnd, ProgressCallback progress,
                                      KeptMetafile *kept) const
{
    Slot *slot = Borrow();
    if (!slot) {
        PictureReader once;
        return ImportPictureAt(once, library, recordOffset, recordEnd, progress, kept);
    }
    struct Lent {
        Slot &slot;
        ~Lent() { slot.lent.store(false, std::memory_order_release); }
    } lent{*slot};
    if (!slot->reader)
        slot->reader = std::make_unique<PictureReader>();
    return ImportPictureAt(*slot->reader, library, recordOffset, recordEnd, progress, kept);
}
