// Movable global memory: blocks behind handles, zero-filled, with lock counts. The block never
// actually moves; locking only hands out its address and counts.
#include <cstdlib>
#include <new>

#include "platform/hooks/failure_injection.h"
#include "platform/hooks/live_objects.h"
#include "platform/kernel/handle_table.h"
#include "platform/win32.h"

namespace {

struct GlobalBlock {
    void *data = nullptr;
    SIZE_T size = 0;
    unsigned locks = 0;
    ~GlobalBlock() { std::free(data); }
};

HandleTable<GlobalBlock> blocks;

}  // namespace

size_t PlatformLiveGlobalBlocks() { return blocks.Live(); }

// Out of memory is a null handle, as from the real call, never an exception.
HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    if (PlatformCallFails(CallGlobalAlloc))
        return nullptr;
    try {
        auto block = std::make_unique<GlobalBlock>();
        // Every block starts zeroed, asked for or not; a block of 0 bytes has no memory to lock.
        if (bytes > 0) {
            block->data = std::calloc(bytes, 1);
            if (!block->data)
                return nullptr;
        }
        block->size = bytes;
        return HGLOBAL(blocks.Add(std::move(block)));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

LPVOID GlobalLock(HGLOBAL mem)
{
    if (PlatformCallFails(CallGlobalLock))
        return nullptr;
    return blocks.With(mem.bits, [](GlobalBlock *b) -> void * {
        if (!b || !b->data)
            return nullptr;
        ++b->locks;
        return b->data;
    });
}

// Nonzero while the block stays locked; 0 when this call unlocked it or it was not locked.
BOOL GlobalUnlock(HGLOBAL mem)
{
    return blocks.With(mem.bits, [](GlobalBlock *b) -> BOOL {
        if (!b || b->locks == 0)
            return FALSE;
        --b->locks;
        return b->locks > 0;
    });
}

// Null on success, the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL mem)
{
    return blocks.Remove(mem.bits) ? nullptr : mem;
}

SIZE_T GlobalSize(HGLOBAL mem)
{
    return blocks.With(mem.bits, [](GlobalBlock *b) -> SIZE_T { return b ? b->size : 0; });
}

// The lock count in the low byte, as Win32 reports it; GMEM_INVALID_HANDLE for no block.
UINT GlobalFlags(HGLOBAL mem)
{
    return blocks.With(mem.bits, [](GlobalBlock *b) -> UINT {
        if (!b)
            return GMEM_INVALID_HANDLE;
        return b->locks < GMEM_LOCKCOUNT ? b->locks : GMEM_LOCKCOUNT;
    });
}

