#include "platform/gdi/metafile_recorder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/handle_table.h"

namespace {

struct RecorderSlot {
    std::shared_ptr<MetafileRecorder> recorder;
};

HandleTable<RecorderSlot> &Recorders()
{
    static HandleTable<RecorderSlot> table;
    return table;
}

void PutWord(uint8_t *at, uint16_t word)
{
    at[0] = static_cast<uint8_t>(word & 0xFFu);
    at[1] = static_cast<uint8_t>(word >> 8);
}

// Reserves the whole record first, so that a failed allocation leaves no half record behind;
// the record's words are then written in place. The buffer grows by half again each time, so
// that a long recording is not moved once per record; when that much cannot be had, exactly
// the record's room is tried. Returns where the record's parameters go, or null.
uint8_t *BeginRecord(MetafileRecorder &recorder, MetaFunction function, uint32_t words)
{
    const size_t needed = recorder.bits.size() + 2 * size_t(words);
    if (needed > recorder.bits.capacity() &&
        !recorder.bits.Reserve(std::max(needed, recorder.bits.capacity() + recorder.bits.capacity() / 2)) &&
        !recorder.bits.Reserve(needed))
        return nullptr;
    uint8_t *at = recorder.bits.Extend(2 * size_t(words));
    PutWord(at, static_cast<uint16_t>(words & 0xFFFFu));
    PutWord(at + 2, static_cast<uint16_t>(words >> 16));
    PutWord(at + 4, function);
    if (words > recorder.maxRecord)
        recorder.maxRecord = words;
    return at + 6;
}

}  // namespace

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

std::shared_ptr<MetafileRecorder> RecorderFind(HDC dc)
{
    return Recorders().With(dc.bits, [](RecorderSlot *slot) {
        return slot != nullptr ? slot->recorder : nullptr;
    });
}

std::shared_ptr<MetafileRecorder> RecorderEnd(HDC dc, bool windowSurface)
{
    std::shared_ptr<MetafileRecorder> found = RecorderFind(dc);
    if (!found || found->windowSurface != windowSurface)
        return nullptr;
    std::unique_ptr<RecorderSlot> slot = Recorders().Remove(dc.bits);
    if (!slot)
        return nullptr;
    std::lock_guard<std::mutex> lock(slot->recorder->mutex);
    slot->recorder->open = false;
    for (uint32_t object : slot->recorder->slots)
        if (object != 0)
            GdiForgetUser(HGDIOBJ(object), dc);
    return slot->recorder;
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
    at += 2;
    for (uint16_t i = 0; i < count; ++i, at += 4) {
        PutWord(at, Low16(points[i].x));
        PutWord(at + 2, Low16(points[i].y));
    }
    return true;
}

int RecorderSlotOf(const MetafileRecorder &recorder, HGDIOBJ object)
{
    for (size_t slot = 0; slot < recorder.slots.size(); ++slot)
        if (recorder.slots[slot] == object.bits)
            return static_cast<int>(slot);
    return -1;
}

// The table only grows when no slot is free, so its size is also the most slots ever in use.
int RecorderTakeSlot(MetafileRecorder &recorder, HGDIOBJ object)
{
    for (size_t slot = 0; slot < recorder.slots.size(); ++slot) {
        if (recorder.slots[slot] == 0) {
            recorder.slots[slot] = object.bits;
            return static_cast<int>(slot);
        }
    }
    if (recorder.slots.size() >= 0xFFFFu)
        return -1;
    try {
        recorder.slots.push_back(object.bits);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    recorder.noObjects = static_cast<uint16_t>(recorder.slots.size());
    return static_cast<int>(recorder.slots.size() - 1);
}

// A selected object keeps its slot for good and nothing is recorded, as GDI does.
void RecorderObjectDeleted(HDC dc, HGDIOBJ object)
{
    WithRecorder(dc, 0, [&](MetafileRecorder &recorder) {
        int slot = RecorderSlotOf(recorder, object);
        if (slot < 0 || recorder.pen == object || recorder.brush == object)
            return 0;
        RecordWords(recorder, MetaDeleteObject, {static_cast<uint16_t>(slot)});
        recorder.slots[size_t(slot)] = 0;
        return 0;
    });
}

namespace {

// The header as it stands, over the room left for it at the front of the bits.
void PutHeader(const MetafileRecorder &recorder, uint8_t *bits)
{
    uint32_t size = static_cast<uint32_t>(recorder.bits.size() / 2);
    PutWord(bits, MetaTypeMemory);
    PutWord(bits + 2, MetaHeaderWords);
    PutWord(bits + 4, MetaVersion);
    PutWord(bits + 6, static_cast<uint16_t>(size & 0xFFFFu));
    PutWord(bits + 8, static_cast<uint16_t>(size >> 16));
    PutWord(bits + 10, recorder.noObjects);
    PutWord(bits + 12, static_cast<uint16_t>(recorder.maxRecord & 0xFFFFu));
    PutWord(bits + 14, static_cast<uint16_t>(recorder.maxRecord >> 16));
    PutWord(bits + 16, 0);
}

}  // namespace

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
