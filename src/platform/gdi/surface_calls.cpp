// The GDI calls on a surface. Both kinds of surface record every call alike; they part only in
// what a mapping or clipping call answers, at one point, AnswerAfterRecording.
#include <atomic>
#include <new>

#include "platform/gdi/closed_metafiles.h"
#include "platform/gdi/metafile_recorder.h"
#include "platform/gdi/records_in_place.h"
#include "platform/hooks/failure_injection.h"

namespace {

// The one place where the surfaces part: a metafile surface answers success (GDI writes no
// previous values there), a window surface answers as a screen does. A call that cannot be
// recorded fails on both.
template <class R, class Record, class Screen>
R AnswerAfterRecording(HDC dc, R failed, Record record, Screen screen)
{
    return WithRecorder(dc, failed, [&](MetafileRecorder &recorder) -> R {
        if (!record(recorder))
            return failed;
        return recorder.windowSurface ? screen(recorder.screen) : R(1);
    });
}

// A drawing call, the same on both surfaces.
BOOL Recorded(HDC dc, auto record)
{
    return WithRecorder(dc, BOOL(FALSE),
                        [&](MetafileRecorder &recorder) -> BOOL { return record(recorder) ? TRUE : FALSE; });
}

// The count is a 16-bit signed value in the record: a negative one fails, a larger one keeps
// only its low 16 bits, and so only that many of the first points.
template <class Record>
BOOL RecordShape(HDC dc, PlatformCall call, const POINT *points, int count, Record record)
{
    if (PlatformCallFails(call))
        return FALSE;
    auto stored = static_cast<int16_t>(Low16(count));
    if (stored < 0 || (stored > 0 && points == nullptr))
        return FALSE;
    return Recorded(dc, [&](MetafileRecorder &recorder) { return record(recorder, points, uint16_t(stored)); });
}

std::atomic<bool> recordInPlace{true};
thread_local uint64_t shapesInPlace = 0;  // plain bytes: nothing to clean up when the thread ends

// Polygon's or Polyline's checks, in their order, for a record whose points are in place.
template <class Record>
BOOL RecordShapeInRoom(HDC dc, PlatformCall call, int count, Record record)
{
    if (PlatformCallFails(call))
        return FALSE;
    auto stored = static_cast<int16_t>(Low16(count));
    if (stored < 0)
        return FALSE;
    const BOOL recorded = Recorded(dc, [&](MetafileRecorder &recorder) { return record(recorder, uint16_t(stored)); });
    shapesInPlace += recorded ? 1 : 0;
    return recorded;
}

}  // namespace

void PlatformRecordInPlace(bool enabled) { recordInPlace.store(enabled, std::memory_order_relaxed); }

uint64_t PlatformShapesRecordedInPlace() { return shapesInPlace; }

// The thread holds the surface it drew on last, so it is found without the table and without
// taking a reference; the offer is held by the recorder, and the call that records it checks
// that it still stands.
uint8_t *ShapeRecordRoom(HDC dc, int count)
{
    if (count < 2 || count > INT16_MAX || !recordInPlace.load(std::memory_order_relaxed))
        return nullptr;
    MetafileRecorder *recorder = RecorderDrawnLast(dc);
    if (!recorder)
        return nullptr;
    std::lock_guard<std::mutex> lock(recorder->mutex);
    return recorder->open ? RecordRoomForPoints(*recorder, static_cast<uint16_t>(count)) : nullptr;
}

BOOL PolygonInRoom(HDC dc, int count)
{
    return RecordShapeInRoom(dc, CallPolygon, count, RecordPolygonInRoom);
}

BOOL PolylineInRoom(HDC dc, int count)
{
    return RecordShapeInRoom(dc, CallPolyline, count, RecordPolylineInRoom);
}

// We only record in memory: a file name is refused.
HDC CreateMetaFileA(LPCSTR fileName)
{
    if (PlatformCallFails(CallCreateMetaFile) || fileName != nullptr)
        return nullptr;
    return RecorderCreate(false);
}

// Ends the surface whatever happens, as GDI does even when it cannot finish the metafile. A
// recording that lost a record is not handed out as if it were the whole picture.
HMETAFILE CloseMetaFile(HDC dc)
{
    std::shared_ptr<MetafileRecorder> recorder = RecorderEnd(dc, false);
    if (!recorder)
        return nullptr;
    std::lock_guard<std::mutex> lock(recorder->mutex);
    if (PlatformCallFails(CallCloseMetaFile) || recorder->lost || !RecordEof(*recorder))
        return nullptr;
    try {
        return MetafileAdd(RecorderTakeBits(*recorder));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int SetMapMode(HDC dc, int mode)
{
    return AnswerAfterRecording(
        dc, 0, [&](MetafileRecorder &recorder) { return RecordSetMapMode(recorder, mode); },
        [&](ScreenState &screen) { return ScreenSetMapMode(screen, mode); });
}

// Only the two fill modes exist; another value is refused before anything is recorded.
int SetPolyFillMode(HDC dc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return AnswerAfterRecording(
        dc, 0, [&](MetafileRecorder &recorder) { return RecordSetPolyFillMode(recorder, mode); },
        [&](ScreenState &screen) { return ScreenSetPolyFillMode(screen, mode); });
}

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    return AnswerAfterRecording(
        dc, BOOL(FALSE), [&](MetafileRecorder &recorder) { return RecordSetWindowExt(recorder, x, y); },
        [&](ScreenState &screen) { return ScreenSetExtent(screen, screen.windowExt, x, y, previous); });
}

BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    return AnswerAfterRecording(
        dc, BOOL(FALSE), [&](MetafileRecorder &recorder) { return RecordSetViewportExt(recorder, x, y); },
        [&](ScreenState &screen) { return ScreenSetExtent(screen, screen.viewportExt, x, y, previous); });
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return AnswerAfterRecording(
        dc, BOOL(FALSE), [&](MetafileRecorder &recorder) { return RecordSetWindowOrg(recorder, x, y); },
        [&](ScreenState &screen) { return ScreenSetOrigin(screen.windowOrg, x, y, previous); });
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return AnswerAfterRecording(
        dc, BOOL(FALSE), [&](MetafileRecorder &recorder) { return RecordSetViewportOrg(recorder, x, y); },
        [&](ScreenState &screen) { return ScreenSetOrigin(screen.viewportOrg, x, y, previous); });
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return AnswerAfterRecording(
        dc, int(ERROR),
        [&](MetafileRecorder &recorder) { return RecordIntersectClipRect(recorder, left, top, right, bottom); },
        [&](ScreenState &) { return ScreenIntersectClipRect(left, top, right, bottom); });
}

// The result is the object of the same kind selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    return WithRecorder(dc, HGDIOBJ(), [&](MetafileRecorder &recorder) { return RecorderSelect(recorder, object); });
}

BOOL Polygon(HDC dc, const POINT *points, int count)
{
    return RecordShape(dc, CallPolygon, points, count, RecordPolygon);
}

BOOL Polyline(HDC dc, const POINT *points, int count)
{
    return RecordShape(dc, CallPolyline, points, count, RecordPolyline);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    return Recorded(dc, [&](MetafileRecorder &recorder) { return RecordPatBlt(recorder, x, y, width, height, rop); });
}

// Fills with the brush selected for the moment and then puts the previous brush back, so the
// brush (and the previous one, on a fresh surface the stock white brush) gets a slot.
int FillRect(HDC dc, const RECT *rect, HBRUSH brush)
{
    HGDIOBJ previous = SelectObject(dc, brush);
    int width = static_cast<int>(static_cast<uint32_t>(rect->right) - static_cast<uint32_t>(rect->left));
    int height = static_cast<int>(static_cast<uint32_t>(rect->bottom) - static_cast<uint32_t>(rect->top));
    PatBlt(dc, rect->left, rect->top, width, height, PATCOPY);
    if (previous)
        SelectObject(dc, previous);
    return 1;
}
