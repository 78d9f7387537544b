#pragma once
// The recording surface behind an HDC: a 16-bit metafile being written, with its object table,
// exactly as GDI's metafile surface keeps them. A window surface is the same recorder, with the
// state that a screen surface answers from.
//
// Laid out as GDI's own recorder is: one sink that writes a record and keeps the header's size
// and largest-record fields true, one short encoder per record, the object table's slots, then
// creating and ending a surface.
//
// Surfaces live in a table of shared pointers; each call takes the surface's own lock, so that
// threads recording different metafiles do not wait for each other. A thread finds the surface
// it used last without the table's lock (HeldRecorder). Lock order: a surface, then the GDI object table,
// never the other way round.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/byte_buffer.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile_format.h"
#include "platform/gdi/screen_answers.h"
#include "platform/win32.h"

// One slot of a surface's object table. The kind and the deletion are kept here, so that
// selecting an object the table already holds asks nothing of the process-wide object table.
struct TableSlot {
    uint32_t object = 0;          // the handle held, 0 when free
    GdiKind kind = GdiKind::Pen;
    bool deleted = false;         // deleted while selected: it keeps the slot, and no selection
};

struct MetafileRecorder {
    std::mutex mutex;
    HDC self;
    bool windowSurface = false;
    bool open = true;              // false once the metafile is closed
    bool lost = false;             // a record could not be written: the recording is not whole
    ByteBuffer bits;               // room for the header, then the records
    uint32_t maxRecord = 0;        // words, of the largest record so far
    uint16_t noObjects = 0;        // object-table slots ever needed
    std::vector<TableSlot> slots;  // the object table
    HGDIOBJ pen, brush;            // the selected objects; a fresh surface has the defaults
    ScreenState screen;            // window surfaces only
    size_t room = 0;               // where the points of a record in place were offered, 0 for none
};

// Arguments are recorded as their low 16 bits, in two's complement.
constexpr uint16_t Low16(int32_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu); }

// ---- The records. Each is written whole or, when memory runs out, not at all (false); the
// recording then knows itself lost, since its caller may go on without looking. ----
bool RecordSetMapMode(MetafileRecorder &recorder, int mode);
bool RecordSetPolyFillMode(MetafileRecorder &recorder, int mode);
bool RecordSetWindowExt(MetafileRecorder &recorder, int x, int y);
bool RecordSetWindowOrg(MetafileRecorder &recorder, int x, int y);
bool RecordSetViewportExt(MetafileRecorder &recorder, int x, int y);
bool RecordSetViewportOrg(MetafileRecorder &recorder, int x, int y);
bool RecordIntersectClipRect(MetafileRecorder &recorder, int left, int top, int right, int bottom);
bool RecordPatBlt(MetafileRecorder &recorder, int x, int y, int width, int height, DWORD rop);
bool RecordPolygon(MetafileRecorder &recorder, const POINT *points, uint16_t count);
bool RecordPolyline(MetafileRecorder &recorder, const POINT *points, uint16_t count);
bool RecordEof(MetafileRecorder &recorder);
// In place (records_in_place.h): where the next record of `count` points has its points, when
// the bits have the room; and that record, once its points are there, as RecordPolygon or
// RecordPolyline would write it.
uint8_t *RecordRoomForPoints(MetafileRecorder &recorder, uint16_t count);
bool RecordPolygonInRoom(MetafileRecorder &recorder, uint16_t count);
bool RecordPolylineInRoom(MetafileRecorder &recorder, uint16_t count);

// ---- The object table ----
// Selects a pen or brush, recording its create record into the lowest free slot first when the
// surface's table does not hold it yet. The object of the same kind selected before, or null
// (the recording is lost when that is for want of memory).
HGDIOBJ RecorderSelect(MetafileRecorder &recorder, HGDIOBJ object);
// DeleteObject's news for a surface whose table holds the object.
void RecorderObjectDeleted(HDC dc, HGDIOBJ object);

// ---- Creating and ending a surface ----
// Null when the surface cannot be made.
HDC RecorderCreate(bool windowSurface);
std::shared_ptr<MetafileRecorder> RecorderFind(HDC dc);
// Takes a surface of the given kind out of use: it leaves the table, is closed to further
// calls and its objects forget it. Null when dc names no such surface.
std::shared_ptr<MetafileRecorder> RecorderEnd(HDC dc, bool windowSurface);
// The surface dc names, held for the length of one call (null when there is none). A thread
// draws on one surface call after call: the thread itself holds the one it found last, so that
// finding it again takes neither the table's lock nor a reference of its own.
class HeldRecorder {
public:
    explicit HeldRecorder(HDC dc);
    ~HeldRecorder();
    HeldRecorder(const HeldRecorder &) = delete;
    HeldRecorder &operator=(const HeldRecorder &) = delete;
    MetafileRecorder *get() const { return recorder_; }

private:
    MetafileRecorder *recorder_ = nullptr;
    std::shared_ptr<MetafileRecorder> kept_;  // a surface other than the thread's own
    int *calls_ = nullptr;                    // the thread's count of these, when it keeps one
};
// The surface dc names when it is the one this thread drew on last, or null; asks nothing of
// the surface table and makes nothing, so it cannot fail.
MetafileRecorder *RecorderDrawnLast(HDC dc);
// Runs f(recorder) under the surface's lock, or returns `failed` when dc names no open surface.
template <class R, class F>
R WithRecorder(HDC dc, R failed, F f)
{
    HeldRecorder held(dc);
    MetafileRecorder *recorder = held.get();
    if (!recorder)
        return failed;
    std::lock_guard<std::mutex> lock(recorder->mutex);
    if (!recorder->open)
        return failed;
    return f(*recorder);
}
// The header (as it stands) and every record so far, lost or not.
std::vector<uint8_t> RecorderBits(const MetafileRecorder &recorder);
// The same, taken out of a recorder that records no more (a closed metafile): no copy is made.
ByteBuffer RecorderTakeBits(MetafileRecorder &recorder);
