#pragma once
// The recording surface behind an HDC: a 16-bit metafile being written, with its object table,
// exactly as GDI's metafile surface keeps them. A window surface is the same recorder, with the
// mapping state that a screen surface reports back to its caller.
//
// Surfaces live in a table of shared pointers; each call takes the surface's own lock, so that
// threads recording different metafiles do not wait for each other. Lock order: a surface, then
// the GDI object table, never the other way round.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/byte_buffer.h"
#include "platform/gdi/metafile_format.h"
#include "platform/gdi/screen_answers.h"
#include "platform/win32.h"

struct MetafileRecorder {
    std::mutex mutex;
    HDC self;
    bool windowSurface = false;
    bool open = true;              // false once the metafile is closed
    ByteBuffer bits;               // room for the header, then the records
    uint32_t maxRecord = 0;        // words, of the largest record so far
    uint16_t noObjects = 0;        // object-table slots ever needed
    std::vector<uint32_t> slots;   // object table: the handle held by each slot, 0 when free
    HGDIOBJ pen, brush;            // the selected objects; a fresh surface has the defaults
    ScreenState screen;            // window surfaces only
};

// Null when the surface cannot be made.
HDC RecorderCreate(bool windowSurface);
std::shared_ptr<MetafileRecorder> RecorderFind(HDC dc);
// Takes a surface of the given kind out of use: it leaves the table, is closed to further
// calls and its objects forget it. Null when dc names no such surface.
std::shared_ptr<MetafileRecorder> RecorderEnd(HDC dc, bool windowSurface);

// Runs f(recorder) under the surface's lock, or returns `failed` when dc names no open surface.
template <class R, class F>
R WithRecorder(HDC dc, R failed, F f)
{
    std::shared_ptr<MetafileRecorder> recorder = RecorderFind(dc);
    if (!recorder)
        return failed;
    std::lock_guard<std::mutex> lock(recorder->mutex);
    if (!recorder->open)
        return failed;
    return f(*recorder);
}

// Appending records; false when memory runs out (the record is then not written).
bool RecordWords(MetafileRecorder &recorder, MetaFunction function, std::initializer_list<uint16_t> params);
bool RecordPoints(MetafileRecorder &recorder, MetaFunction function, const POINT *points, uint16_t count);

// The object table: the slot that holds an object, or -1.
int RecorderSlotOf(const MetafileRecorder &recorder, HGDIOBJ object);
// The lowest free slot takes the object; -1 when memory runs out.
int RecorderTakeSlot(MetafileRecorder &recorder, HGDIOBJ object);

// DeleteObject's news for a surface whose table holds the object.
void RecorderObjectDeleted(HDC dc, HGDIOBJ object);

// The header (as it stands) and every record so far.
std::vector<uint8_t> RecorderBits(const MetafileRecorder &recorder);
// The same, taken out of a recorder that records no more (a closed metafile): no copy is made.
ByteBuffer RecorderTakeBits(MetafileRecorder &recorder);

// Arguments are recorded as their low 16 bits, in two's complement.
constexpr uint16_t Low16(int32_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu); }
