#include "platform/gdi/metafile_recorder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

#include "platform/gdi/gdi_objects.h"
#include "platform/hooks/failure_injection.h"
#include "platform/hooks/live_objects.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/thread_state.h"

// ---- The sink ----

namespace {

void PutWord(uint8_t *at, uint16_t word)
{
    at[0] = static_cast<uint8_t>(word & 0xFFu);
    at[1] = static_cast<uint8_t>(word >> 8);
}

uint16_t LowWord(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFFu); }
uint16_t HighWord(uint32_t value) { return static_cast<uint16_t>(value >> 16); }

// Reserves the whole record first, so that a failed allocation leaves no half record behind;
// the record's words are then written in place. The buffer grows by half again each time, so
// that a long recording is not moved once per record; when that much cannot be had, exactly
// the record's room is tried. mtSize is the bits' size, so only the largest record needs
// keeping here. Returns where the record's parameters go, or null, and then the recording is lost.
uint8_t *BeginRecord(MetafileRecorder &recorder, MetaFunction function, uint32_t words)
{
    const size_t needed = recorder.bits.size() + 2 * size_t(words);
    if (PlatformCallFails(CallWriteRecord) ||
        (needed > recorder.bits.capacity() &&
         !recorder.bits.Reserve(std::max(needed, recorder.bits.capacity() + recorder.bits.capacity() / 2)) &&
         !recorder.bits.Reserve(needed))) {
        recorder.lost = true;
        return nullptr;
    }
    uint8_t *at = recorder.bits.Extend(2 * size_t(words));
    PutWord(at, LowWord(words));
    PutWord(at + 2, HighWord(words));
    PutWord(at + 4, function);
    if (words > recorder.maxRecord)
        recorder.maxRecord = words;
    return at + 2 * MetaRecordHeaderWords;
}

// Each point as its x and y words. The record is never the list it copies, which lets the
// compiler move several points a step; on a little-endian machine a point's words are the low
// halves of its coordinates, stored as they are.
void PutPoints(uint8_t *__restrict at, const POINT *__restrict points, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if constexpr (std::endian::native == std::endian::little) {
            const uint16_t words[2] = {Low16(points[i].x), Low16(points[i].y)};
            std::memcpy(at + 4 * i, words, 4);
        } else {
            PutWord(at + 4 * i, Low16(points[i].x));
            PutWord(at + 4 * i + 2, Low16(points[i].y));
        }
    }
}

bool RecordWords(MetafileRecorder &recorder, MetaFunction function, std::initializer_list<uint16_t> params)
{
    uint8_t *at = BeginRecord(recorder, function, MetaRecordHeaderWords + static_cast<uint32_t>(params.size()));
    if (!at)
        return false;
    for (uint16_t word : params) {
        PutWord(at, word);
        at += 2;
    }
    return true;
}

bool RecordPoints(MetafileRecorder &recorder, MetaFunction function, const POINT *points, uint16_t count)
{
    uint8_t *at = BeginRecord(recorder, function, MetaRecordHeaderWords + 1 + 2 * uint32_t(count));
    if (!at)
        return false;
    PutWord(at, count);
    PutPoints(at + 2, points, count);
    return true;
}

// The room is had only while the record fits what the bits hold already, so that writing the
// record itself allocates nothing and moves nothing: the points stay where they were put.
uint32_t PointRecordWords(uint16_t count) { return MetaRecordHeaderWords + 1 + 2 * uint32_t(count); }

bool RecordPointsInRoom(MetafileRecorder &recorder, MetaFunction function, uint16_t count)
{
    const size_t offered = std::exchange(recorder.room, 0);
    if (offered != recorder.bits.size() ||
        recorder.bits.size() + 2 * size_t(PointRecordWords(count)) > recorder.bits.capacity()) {
        recorder.lost = true;  // not the room offered: its points are not there
        return false;
    }
    uint8_t *at = BeginRecord(recorder, function, PointRecordWords(count));
    if (!at)
        return false;
    PutWord(at, count);
    return true;
}

}  // namespace

// ---- The records ----

bool RecordSetMapMode(MetafileRecorder &recorder, int mode)
{
    return RecordWords(recorder, MetaSetMapMode, {Low16(mode)});
}

bool RecordSetPolyFillMode(MetafileRecorder &recorder, int mode)
{
    return RecordWords(recorder, MetaSetPolyFillMode, {Low16(mode)});
}

// Every coordinate pair is stored y first.
bool RecordSetWindowExt(MetafileRecorder &recorder, int x, int y)
{
    return RecordWords(recorder, MetaSetWindowExt, {Low16(y), Low16(x)});
}

bool RecordSetWindowOrg(MetafileRecorder &recorder, int x, int y)
{
    return RecordWords(recorder, MetaSetWindowOrg, {Low16(y), Low16(x)});
}

bool RecordSetViewportExt(MetafileRecorder &recorder, int x, int y)
{
    return RecordWords(recorder, MetaSetViewportExt, {Low16(y), Low16(x)});
}

bool RecordSetViewportOrg(MetafileRecorder &recorder, int x, int y)
{
    return RecordWords(recorder, MetaSetViewportOrg, {Low16(y), Low16(x)});
}

// Recorded as given, not normalised.
bool RecordIntersectClipRect(MetafileRecorder &recorder, int left, int top, int right, int bottom)
{
    return RecordWords(recorder, MetaIntersectClipRect, {Low16(bottom), Low16(right), Low16(top), Low16(left)});
}

bool RecordPatBlt(MetafileRecorder &recorder, int x, int y, int width, int height, DWORD rop)
{
    return RecordWords(recorder, MetaPatBlt,
                       {LowWord(rop), HighWord(rop), Low16(height), Low16(width), Low16(y), Low16(x)});
}

bool RecordPolygon(MetafileRecorder &recorder, const POINT *points, uint16_t count)
{
    return RecordPoints(recorder, MetaPolygon, points, count);
}

bool RecordPolyline(MetafileRecorder &recorder, const POINT *points, uint16_t count)
{
    return RecordPoints(recorder, MetaPolyline, points, count);
}

uint8_t *RecordRoomForPoints(MetafileRecorder &recorder, uint16_t count)
{
    if (recorder.bits.size() + 2 * size_t(PointRecordWords(count)) > recorder.bits.capacity())
        return nullptr;
    recorder.room = recorder.bits.size();
    return recorder.bits.data() + recorder.bits.size() + 2 * (MetaRecordHeaderWords + 1);
}

bool RecordPolygonInRoom(MetafileRecorder &recorder, uint16_t count)
{
    return RecordPointsInRoom(recorder, MetaPolygon, count);
}

bool RecordPolylineInRoom(MetafileRecorder &recorder, uint16_t count)
{
    return RecordPointsInRoom(recorder, MetaPolyline, count);
}

bool RecordEof(MetafileRecorder &recorder)
{
    return RecordWords(recorder, MetaEof, {});
}

namespace {

// A pen's width is one value: the y of its POINT is always 0.
bool RecordCreatePen(MetafileRecorder &recorder, const GdiObject &pen)
{
    return RecordWords(recorder, MetaCreatePenIndirect,
                       {pen.style, pen.width, 0, LowWord(pen.color), HighWord(pen.color)});
}

bool RecordCreateBrush(MetafileRecorder &recorder, const GdiObject &brush)
{
    return RecordWords(recorder, MetaCreateBrushIndirect,
                       {brush.style, LowWord(brush.color), HighWord(brush.color), brush.hatch});
}

bool RecordSelectObject(MetafileRecorder &recorder, int slot)
{
    return RecordWords(recorder, MetaSelectObject, {static_cast<uint16_t>(slot)});
}

bool RecordDeleteObject(MetafileRecorder &recorder, int slot)
{
    return RecordWords(recorder, MetaDeleteObject, {static_cast<uint16_t>(slot)});
}

}  // namespace

// ---- The object table ----

namespace {

// The slot that holds an object, or -1.
int SlotOf(const MetafileRecorder &recorder, HGDIOBJ object)
{
    for (size_t slot = 0; slot < recorder.slots.size(); ++slot)
        if (recorder.slots[slot].object == object.bits)
            return static_cast<int>(slot);
    return -1;
}

// The lowest free slot takes the object; -1 when memory runs out. The table only grows when no
// slot is free, so its size is also the most slots ever in use.
int TakeSlot(MetafileRecorder &recorder, HGDIOBJ object, GdiKind kind)
{
    for (size_t slot = 0; slot < recorder.slots.size(); ++slot) {
        if (recorder.slots[slot].object == 0) {
            recorder.slots[slot] = TableSlot{object.bits, kind, false};
            return static_cast<int>(slot);
        }
    }
    if (recorder.slots.size() >= 0xFFFFu)
        return -1;
    try {
        recorder.slots.push_back(TableSlot{object.bits, kind, false});
    } catch (const std::bad_alloc &) {
        recorder.lost = true;
        return -1;
    }
    recorder.noObjects = static_cast<uint16_t>(recorder.slots.size());
    return static_cast<int>(recorder.slots.size() - 1);
}

// An object's first selection writes its create record, then it takes the lowest free slot.
int AddToTable(MetafileRecorder &recorder, HGDIOBJ object, const GdiObject &description)
{
    bool written = description.kind == GdiKind::Pen ? RecordCreatePen(recorder, description)
                                                    : RecordCreateBrush(recorder, description);
    return written ? TakeSlot(recorder, object, description.kind) : -1;
}

}  // namespace

// Every call records a SELECTOBJECT, even of the object already selected.
// Only an object new to the table is looked up (and the surface made one of its users): one
// that the table holds is live until DeleteObject tells its users otherwise.
HGDIOBJ RecorderSelect(MetafileRecorder &recorder, HGDIOBJ object)
{
    int slot = SlotOf(recorder, object);
    if (slot >= 0 && recorder.slots[size_t(slot)].deleted)
        return nullptr;
    if (slot < 0) {
        GdiObject description;
        try {
            if (!GdiLookUp(object, description, recorder.self))
                return nullptr;
        } catch (const std::bad_alloc &) {
            recorder.lost = true;
            return nullptr;
        }
        if ((slot = AddToTable(recorder, object, description)) < 0)
            return nullptr;
    }
    if (!RecordSelectObject(recorder, slot))
        return nullptr;
    HGDIOBJ &selected = recorder.slots[size_t(slot)].kind == GdiKind::Pen ? recorder.pen : recorder.brush;
    return std::exchange(selected, object);
}

// A selected object keeps its slot for good and nothing is recorded, as GDI does.
void RecorderObjectDeleted(HDC dc, HGDIOBJ object)
{
    WithRecorder(dc, 0, [&](MetafileRecorder &recorder) {
        int slot = SlotOf(recorder, object);
        if (slot < 0)
            return 0;
        if (recorder.pen == object || recorder.brush == object) {
            recorder.slots[size_t(slot)].deleted = true;
            return 0;
        }
        RecordDeleteObject(recorder, slot);
        recorder.slots[size_t(slot)] = TableSlot{};
        return 0;
    });
}

// ---- Creating and ending a surface ----

namespace {

struct RecorderSlot {
    std::shared_ptr<MetafileRecorder> recorder;
};

HandleTable<RecorderSlot> &Recorders()
{
    static HandleTable<RecorderSlot> table;
    return table;
}

// The header as it stands, over the room left for it at the front of the bits.
void PutHeader(const MetafileRecorder &recorder, uint8_t *bits)
{
    uint32_t size = static_cast<uint32_t>(recorder.bits.size() / 2);
    PutWord(bits, MetaTypeMemory);
    PutWord(bits + 2, MetaHeaderWords);
    PutWord(bits + 4, MetaVersion);
    PutWord(bits + 6, LowWord(size));
    PutWord(bits + 8, HighWord(size));
    PutWord(bits + 10, recorder.noObjects);
    PutWord(bits + 12, LowWord(recorder.maxRecord));
    PutWord(bits + 14, HighWord(recorder.maxRecord));
    PutWord(bits + 16, 0);
}

}  // namespace

size_t PlatformLiveSurfaces() { return Recorders().Live(); }

HDC RecorderCreate(bool windowSurface)
{
    try {
        auto recorder = std::make_shared<MetafileRecorder>();
        recorder->windowSurface = windowSurface;
        if (!recorder->bits.Reserve(MetaHeaderBytes))
            return nullptr;
        std::memset(recorder->bits.Extend(MetaHeaderBytes), 0, MetaHeaderBytes);
        recorder->pen = GetStockObject(BLACK_PEN);
        recorder->brush = GetStockObject(WHITE_BRUSH);
        uint32_t bits = Recorders().Add(std::make_unique<RecorderSlot>(RecorderSlot{recorder}));
        recorder->self = HDC(bits);
        return recorder->self;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

namespace {

std::shared_ptr<MetafileRecorder> FromTable(HDC dc)
{
    return Recorders().With(dc.bits, [](RecorderSlot *slot) { return slot != nullptr ? slot->recorder : nullptr; });
}

// The surface a thread found last. The same bits are the same surface while it exists (a
// reused slot's handle has another generation); one that has ended since is closed, which
// every caller checks. While a call holds a surface through it, it is not replaced, so that a
// call made inside another cannot let the outer call's surface go.
struct LastSurface {
    uint32_t bits = 0;
    std::shared_ptr<MetafileRecorder> recorder;
    int calls = 0;  // HeldRecorders alive on this thread
};

// Null on a thread that cannot keep one (its clean-up could not be registered): every call
// there finds its surface in the table.
LastSurface *Last() noexcept { return ThreadState<LastSurface>::Find(); }

}  // namespace

MetafileRecorder *RecorderDrawnLast(HDC dc)
{
    const LastSurface *last = ThreadState<LastSurface>::Made();
    return last && dc.bits != 0 && dc.bits == last->bits ? last->recorder.get() : nullptr;
}

HeldRecorder::HeldRecorder(HDC dc)
{
    LastSurface *last = Last();
    if (last) {
        calls_ = &last->calls;
        ++last->calls;
        if (dc.bits != 0 && dc.bits == last->bits) {
            recorder_ = last->recorder.get();
            return;
        }
    }
    kept_ = FromTable(dc);
    recorder_ = kept_.get();
    if (last && kept_ && last->calls == 1) {
        last->bits = dc.bits;
        last->recorder = kept_;
    }
}

HeldRecorder::~HeldRecorder()
{
    if (calls_)
        --*calls_;
}

std::shared_ptr<MetafileRecorder> RecorderFind(HDC dc)
{
    const LastSurface *last = Last();
    if (last && dc.bits != 0 && dc.bits == last->bits)
        return last->recorder;
    return FromTable(dc);
}

// The ending thread lets go of the surface at once, if it holds it; a thread that drew on it
// and did not end it holds the closed surface until it finds another.
std::shared_ptr<MetafileRecorder> RecorderEnd(HDC dc, bool windowSurface)
{
    std::shared_ptr<MetafileRecorder> found = RecorderFind(dc);
    if (!found || found->windowSurface != windowSurface)
        return nullptr;
    std::unique_ptr<RecorderSlot> slot = Recorders().Remove(dc.bits);
    if (!slot)
        return nullptr;
    LastSurface *last = Last();
    if (last && last->bits == dc.bits && last->calls == 0) {
        last->bits = 0;
        last->recorder.reset();
    }
    std::lock_guard<std::mutex> lock(slot->recorder->mutex);
    slot->recorder->open = false;
    for (const TableSlot &held : slot->recorder->slots)
        if (held.object != 0)
            GdiForgetUser(HGDIOBJ(held.object), dc);
    return slot->recorder;
}

std::vector<uint8_t> RecorderBits(const MetafileRecorder &recorder)
{
    std::vector<uint8_t> bits(recorder.bits.data(), recorder.bits.data() + recorder.bits.size());
    PutHeader(recorder, bits.data());
    return bits;
}

ByteBuffer RecorderTakeBits(MetafileRecorder &recorder)
{
    PutHeader(recorder, recorder.bits.data());
    return std::move(recorder.bits);
}
