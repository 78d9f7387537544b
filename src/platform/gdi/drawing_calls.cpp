// Selecting objects and drawing, recorded as GDI's metafile surface records them.
#include "platform/hooks/failure_injection.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/metafile_recorder.h"

namespace {

uint16_t LowWord(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFFu); }
uint16_t HighWord(uint32_t value) { return static_cast<uint16_t>(value >> 16); }

// An object's first selection writes its create record, then it takes the lowest free slot.
int RecordCreate(MetafileRecorder &recorder, HGDIOBJ object, const GdiObject &d)
{
    bool written = d.kind == GdiKind::Pen
        ? RecordWords(recorder, MetaCreatePenIndirect, {d.style, d.width, 0, LowWord(d.color), HighWord(d.color)})
        : RecordWords(recorder, MetaCreateBrushIndirect, {d.style, LowWord(d.color), HighWord(d.color), d.hatch});
    return written ? RecorderTakeSlot(recorder, object) : -1;
}

// The count is a 16-bit signed value in the record: a negative one fails, a larger one keeps
// only its low 16 bits, and so only that many of the first points.
BOOL RecordShape(HDC dc, MetaFunction function, PlatformCall call, const POINT *points, int count)
{
    if (PlatformCallFails(call))
        return FALSE;
    auto stored = static_cast<int16_t>(Low16(count));
    if (stored < 0 || (stored > 0 && points == nullptr))
        return FALSE;
    return WithRecorder(dc, BOOL(FALSE), [&](MetafileRecorder &recorder) -> BOOL {
        return RecordPoints(recorder, function, points, static_cast<uint16_t>(stored)) ? TRUE : FALSE;
    });
}

}  // namespace

// Every call records a SELECTOBJECT, even of the object already selected. The result is the
// object of the same kind selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    return WithRecorder(dc, HGDIOBJ(), [&](MetafileRecorder &recorder) -> HGDIOBJ {
        int slot = RecorderSlotOf(recorder, object);
        GdiObject description;
        if (!GdiLookUp(object, description, slot < 0 ? recorder.self : HDC()))
            return nullptr;
        if (slot < 0 && (slot = RecordCreate(recorder, object, description)) < 0)
            return nullptr;
        if (!RecordWords(recorder, MetaSelectObject, {static_cast<uint16_t>(slot)}))
            return nullptr;
        HGDIOBJ &selected = description.kind == GdiKind::Pen ? recorder.pen : recorder.brush;
        HGDIOBJ previous = selected;
        selected = object;
        return previous;
    });
}

BOOL Polygon(HDC dc, const POINT *points, int count)
{
    return RecordShape(dc, MetaPolygon, CallPolygon, points, count);
}

BOOL Polyline(HDC dc, const POINT *points, int count)
{
    return RecordShape(dc, MetaPolyline, CallPolyline, points, count);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    return WithRecorder(dc, BOOL(FALSE), [&](MetafileRecorder &recorder) -> BOOL {
        return RecordWords(recorder, MetaPatBlt,
                           {LowWord(rop), HighWord(rop), Low16(height), Low16(width), Low16(y), Low16(x)})
            ? TRUE : FALSE;
    });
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
