#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include "platform/hooks/failure_injection.h"
#include "platform/hooks/live_objects.h"
#include "platform/gdi/metafile_recorder.h"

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

// An own object; entry i holds index StockCount + i.
struct Entry {
    GdiObject object;
    uint16_t generation = 0;      // of the live object, or of the last one while free
    bool live = false;
    uint32_t nextFree = NoEntry;  // while free: the entry freed after this one
    std::vector<uint32_t> users;  // surfaces (HDC bits) whose object table holds the object
};

// Freed entries are reused oldest first, so that an entry's generation advances slowly. They
// queue through the entries themselves, so that deleting an object never needs memory.
struct ObjectTable {
    std::mutex mutex;
    std::vector<Entry> entries;
    uint32_t oldestFree = NoEntry, newestFree = NoEntry;
};

ObjectTable &Objects()
{
    static ObjectTable table;
    return table;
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

// The live entry a handle names, or null. Called with the table locked.
Entry *EntryOf(ObjectTable &table, HGDIOBJ object)
{
    uint32_t index = object.bits & IndexMask;
    uint32_t generation = object.bits >> GenerationShift;
    if (index < StockCount || index - StockCount >= table.entries.size())
        return nullptr;
    Entry &entry = table.entries[index - StockCount];
    return entry.live && entry.generation == generation ? &entry : nullptr;
}

// Null when the table is full, as GDI fails once a process holds too many objects, or when
// memory runs out.
HGDIOBJ AddObject(const GdiObject &object)
{
    ObjectTable &table = Objects();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t at;
    if (table.oldestFree != NoEntry) {
        at = table.oldestFree;
        table.oldestFree = table.entries[at].nextFree;
        if (table.oldestFree == NoEntry)
            table.newestFree = NoEntry;
    } else if (StockCount + table.entries.size() < MaxIndices) {
        try {
            table.entries.emplace_back();
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        at = static_cast<uint32_t>(table.entries.size() - 1);
    } else {
        return nullptr;
    }
    Entry &entry = table.entries[at];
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
    std::lock_guard<std::mutex> lock(table.mutex);
    return static_cast<size_t>(std::count_if(table.entries.begin(), table.entries.end(),
                                             [](const Entry &e) { return e.live; }));
}

bool GdiLookUp(HGDIOBJ object, GdiObject &description, HDC user)
{
    if (const GdiObject *stock = StockOf(object)) {
        description = *stock;
        return true;
    }
    ObjectTable &table = Objects();
    std::lock_guard<std::mutex> lock(table.mutex);
    Entry *entry = EntryOf(table, object);
    if (entry == nullptr)
        return false;
    description = entry->object;
    if (user && std::find(entry->users.begin(), entry->users.end(), user.bits) == entry->users.end())
        entry->users.push_back(user.bits);
    return true;
}

void GdiForgetUser(HGDIOBJ object, HDC user)
{
    ObjectTable &table = Objects();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (Entry *entry = EntryOf(table, object))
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
    std::vector<uint32_t> users;
    {
        ObjectTable &table = Objects();
        std::lock_guard<std::mutex> lock(table.mutex);
        Entry *entry = EntryOf(table, object);
        if (entry == nullptr)
            return FALSE;
        users.swap(entry->users);
        entry->live = false;
        const uint32_t at = (object.bits & IndexMask) - StockCount;
        if (table.newestFree != NoEntry)
            table.entries[table.newestFree].nextFree = at;
        else
            table.oldestFree = at;
        table.newestFree = at;
    }
    for (uint32_t user : users)
        RecorderObjectDeleted(HDC(user), object);
    return TRUE;
}
