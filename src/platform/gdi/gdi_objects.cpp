#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include "platform/hooks/failure_injection.h"
#include "platform/hooks/live_objects.h"
#include "platform/gdi/metafile_recorder.h"
#include "platform/kernel/thread_state.h"

namespace {

constexpr uint32_t IndexMask = 0xFFFFu;
constexpr uint32_t GenerationShift = 16;
constexpr uint32_t MaxIndices = 0x10000u;
constexpr uint32_t NoEntry = 0xFFFFFFFFu;

constexpr GdiObject StockBrush(uint16_t style, COLORREF color)
{
    return GdiObject{GdiKind::Brush, style, 0, color, 0};
}

constexpr GdiObject StockPen(uint16_t style, uint16_t width, COLORREF color)
{
    return GdiObject{GdiKind::Pen, style, width, color, 0};
}

// Indexed by the GetStockObject number, generation 1. The null pen is recorded with width 1, as
// GDI makes it.
constexpr GdiObject Stock[] = {
    StockBrush(BS_SOLID, 0xFFFFFFu),   // WHITE_BRUSH
    StockBrush(BS_SOLID, 0xC0C0C0u),   // LTGRAY_BRUSH
    StockBrush(BS_SOLID, 0x808080u),   // GRAY_BRUSH
    StockBrush(BS_SOLID, 0x404040u),   // DKGRAY_BRUSH
    StockBrush(BS_SOLID, 0),           // BLACK_BRUSH
    StockBrush(BS_NULL, 0),            // NULL_BRUSH
    StockPen(PS_SOLID, 0, 0xFFFFFFu),  // WHITE_PEN
    StockPen(PS_SOLID, 0, 0),          // BLACK_PEN
    StockPen(PS_NULL, 1, 0),           // NULL_PEN
};

constexpr uint32_t StockCount = NULL_PEN + 1;
static_assert(std::size(Stock) == StockCount);

// An own object; entry i holds index StockCount + i. Its fields are guarded by its own lock, so
// that threads working with their own objects never wait for each other, and it has cache lines
// of its own: neighbouring entries are often other threads' objects.
struct alignas(64) Entry {
    std::mutex mutex;
    GdiObject object;
    uint16_t generation = 0;      // of the live object, or of the last one while free
    bool live = false;
    uint32_t nextFree = NoEntry;  // while free: the entry freed after it, in its queue
    std::vector<uint32_t> users;  // surfaces (HDC bits) whose object table holds the object
};

// Entries are made a chunk at a time and never move or go away while the process runs, so that
// a handle finds its entry without a lock on the whole table.
constexpr uint32_t ChunkBits = 10;
constexpr uint32_t ChunkSize = 1u << ChunkBits;
constexpr uint32_t EntryCount = MaxIndices - StockCount;
constexpr uint32_t ChunkCount = (EntryCount + ChunkSize - 1) / ChunkSize;

struct Chunk {
    Entry entries[ChunkSize];
};

// A queue of free entries, oldest first, linked through the entries themselves so that
// deleting an object never needs memory; reused oldest first, so that an entry's generation
// advances slowly.
struct FreeQueue {
    uint32_t oldest = NoEntry, newest = NoEntry;
};

struct ObjectTable {
    std::atomic<Chunk *> chunks[ChunkCount] = {};
    std::atomic<uint32_t> used{0};  // entries ever handed out, fresh ones are taken from here on
    std::mutex freeMutex;           // for `retired` only
    FreeQueue retired;              // the free entries of threads that have ended
    std::atomic<bool> anyRetired{false};
};

// Never destroyed: a thread that ends hands its free entries back to the table (ThreadFree),
// and one that ends while the process exits, as a detached thread may, must not find it gone.
// Its chunks stay reachable from it until the process's memory goes.
ObjectTable &Objects()
{
    alignas(ObjectTable) static unsigned char storage[sizeof(ObjectTable)];
    static ObjectTable *const table = new (storage) ObjectTable;
    return *table;
}

Entry *EntryAt(ObjectTable &table, uint32_t at)
{
    Chunk *chunk = table.chunks[at >> ChunkBits].load(std::memory_order_acquire);
    return chunk ? &chunk->entries[at & (ChunkSize - 1)] : nullptr;
}

void Enqueue(ObjectTable &table, FreeQueue &queue, uint32_t at)
{
    EntryAt(table, at)->nextFree = NoEntry;
    if (queue.newest != NoEntry)
        EntryAt(table, queue.newest)->nextFree = at;
    else
        queue.oldest = at;
    queue.newest = at;
}

uint32_t Dequeue(ObjectTable &table, FreeQueue &queue)
{
    const uint32_t at = queue.oldest;
    if (at == NoEntry)
        return NoEntry;
    queue.oldest = EntryAt(table, at)->nextFree;
    if (queue.oldest == NoEntry)
        queue.newest = NoEntry;
    return at;
}

// The entries this thread freed: its own objects are made and deleted without a shared lock.
// A thread that ends hands them on to the table.
struct ThreadFree {
    FreeQueue queue;
    ~ThreadFree()
    {
        if (queue.oldest == NoEntry)
            return;
        ObjectTable &table = Objects();
        std::lock_guard<std::mutex> lock(table.freeMutex);
        for (uint32_t at = Dequeue(table, queue); at != NoEntry; at = Dequeue(table, queue))
            Enqueue(table, table.retired, at);
        table.anyRetired.store(true, std::memory_order_release);
    }
};

// Null on a thread whose hand-on could not be registered: its entries go to the table's queue.
FreeQueue *ThreadFreeQueue() noexcept
{
    ThreadFree *free = ThreadState<ThreadFree>::Find();
    return free ? &free->queue : nullptr;
}

uint32_t HandleOf(uint32_t index, uint16_t generation)
{
    return (uint32_t(generation) << GenerationShift) | index;
}

const GdiObject *StockOf(HGDIOBJ object)
{
    uint32_t index = object.bits & IndexMask;
    return index < StockCount && object.bits >> GenerationShift == 1 ? &Stock[index] : nullptr;
}

// The entry a handle's index names, locked, when it holds the live object of the handle's
// generation; otherwise an empty lock and null.
Entry *LockedEntryOf(ObjectTable &table, HGDIOBJ object, std::unique_lock<std::mutex> &lock)
{
    uint32_t index = object.bits & IndexMask;
    uint32_t generation = object.bits >> GenerationShift;
    if (index < StockCount)
        return nullptr;
    Entry *entry = EntryAt(table, index - StockCount);
    if (!entry)
        return nullptr;
    lock = std::unique_lock<std::mutex>(entry->mutex);
    if (entry->live && entry->generation == generation)
        return entry;
    lock.unlock();
    return nullptr;
}

// A free entry: this thread's oldest, else one an ended thread left, else a fresh one (its chunk
// made when it is the first). NoEntry when the table is full, as GDI fails once a process holds
// too many objects, or when memory runs out.
uint32_t TakeEntry(ObjectTable &table)
{
    FreeQueue *own = ThreadFreeQueue();
    uint32_t at = own ? Dequeue(table, *own) : NoEntry;
    if (at != NoEntry)
        return at;
    if (table.anyRetired.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(table.freeMutex);
        at = Dequeue(table, table.retired);
        if (table.retired.oldest == NoEntry)
            table.anyRetired.store(false, std::memory_order_release);
        if (at != NoEntry)
            return at;
    }
    at = table.used.load(std::memory_order_relaxed);
    do {
        if (at >= EntryCount)
            return NoEntry;
    } while (!table.used.compare_exchange_weak(at, at + 1, std::memory_order_relaxed));
    std::atomic<Chunk *> &slot = table.chunks[at >> ChunkBits];
    if (!slot.load(std::memory_order_acquire)) {
        Chunk *made = new (std::nothrow) Chunk;
        Chunk *expected = nullptr;
        if (!made)
            return NoEntry;  // this index is lost; a later one of the chunk tries again
        if (!slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
            delete made;
    }
    return at;
}

HGDIOBJ AddObject(const GdiObject &object)
{
    ObjectTable &table = Objects();
    const uint32_t at = TakeEntry(table);
    if (at == NoEntry)
        return nullptr;
    Entry &entry = *EntryAt(table, at);
    std::lock_guard<std::mutex> lock(entry.mutex);
    entry.generation = static_cast<uint16_t>(entry.generation == 0xFFFFu ? 1 : entry.generation + 1);
    entry.object = object;
    entry.live = true;
    entry.nextFree = NoEntry;
    entry.users.clear();
    return HGDIOBJ(HandleOf(StockCount + at, entry.generation));
}

}  // namespace

size_t PlatformLiveGdiObjects()
{
    ObjectTable &table = Objects();
    const uint32_t used = table.used.load(std::memory_order_acquire);
    size_t live = 0;
    for (uint32_t at = 0; at < used; ++at) {
        Entry *entry = EntryAt(table, at);
        if (!entry)
            continue;  // a chunk that could not be made
        std::lock_guard<std::mutex> lock(entry->mutex);
        live += entry->live ? 1 : 0;
    }
    return live;
}

bool GdiLookUp(HGDIOBJ object, GdiObject &description, HDC user)
{
    if (const GdiObject *stock = StockOf(object)) {
        description = *stock;
        return true;
    }
    std::unique_lock<std::mutex> lock;
    Entry *entry = LockedEntryOf(Objects(), object, lock);
    if (entry == nullptr)
        return false;
    description = entry->object;
    if (user && std::find(entry->users.begin(), entry->users.end(), user.bits) == entry->users.end())
        entry->users.push_back(user.bits);
    return true;
}

void GdiForgetUser(HGDIOBJ object, HDC user)
{
    std::unique_lock<std::mutex> lock;
    if (Entry *entry = LockedEntryOf(Objects(), object, lock))
        std::erase(entry->users, user.bits);
}

HGDIOBJ GetStockObject(int object)
{
    if (object < 0 || static_cast<uint32_t>(object) >= StockCount)
        return nullptr;
    return HGDIOBJ(HandleOf(static_cast<uint32_t>(object), 1));
}

// Styles GDI does not know for a cosmetic pen are made solid; a null pen is the stock one.
HPEN CreatePen(int style, int width, COLORREF color)
{
    if (PlatformCallFails(CallCreatePen))
        return nullptr;
    if (style == PS_NULL)
        return HPEN(GetStockObject(NULL_PEN));
    bool known = style >= PS_SOLID && style <= 6;
    uint32_t magnitude = width < 0 ? 0u - static_cast<uint32_t>(width) : static_cast<uint32_t>(width);
    GdiObject pen{GdiKind::Pen, static_cast<uint16_t>(known ? style : PS_SOLID),
                  static_cast<uint16_t>(magnitude & 0xFFFFu), color, 0};
    return HPEN(AddObject(pen));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    if (PlatformCallFails(CallCreateSolidBrush))
        return nullptr;
    return HBRUSH(AddObject(GdiObject{GdiKind::Brush, BS_SOLID, 0, color, 0}));
}

// Stock objects survive and record nothing. An own object is gone at once; each surface that
// holds it decides what to record.
BOOL DeleteObject(HGDIOBJ object)
{
    if (StockOf(object))
        return TRUE;
    ObjectTable &table = Objects();
    // The users are told after the entry's lock is given up (a surface that ends takes its own
    // lock, then the entry's). An object has one user or a few: they are copied out, so that the
    // entry keeps its list's memory for the next object and making one needs no allocation.
    uint32_t few[4];
    size_t count = 0;
    std::vector<uint32_t> many;
    {
        std::unique_lock<std::mutex> lock;
        Entry *entry = LockedEntryOf(table, object, lock);
        if (entry == nullptr)
            return FALSE;
        count = entry->users.size();
        if (count <= std::size(few))
            std::copy(entry->users.begin(), entry->users.end(), few);
        else
            many.swap(entry->users);
        entry->users.clear();
        entry->live = false;
    }
    if (FreeQueue *own = ThreadFreeQueue()) {
        Enqueue(table, *own, (object.bits & IndexMask) - StockCount);
    } else {
        std::lock_guard<std::mutex> lock(table.freeMutex);
        Enqueue(table, table.retired, (object.bits & IndexMask) - StockCount);
        table.anyRetired.store(true, std::memory_order_release);
    }
    for (size_t i = 0; i < count; ++i)
        RecorderObjectDeleted(HDC(count <= std::size(few) ? few[i] : many[i]), object);
    return TRUE;
}
