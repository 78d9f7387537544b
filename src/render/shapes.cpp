// Shape output: a shape's point list drawn as a polygon, a polyline or both, and rectangles.
#include "library/reader.h"
#include "platform/gdi/records_in_place.h"

// The emitters count the list by its capacity: the renderer fills every point it allocates.
bool LibraryReader::IsClosed() const
{
    if (!points || pointCapacity <= 0)
        return false;
    const POINT &first = points[0];
    const POINT &last = points[pointCapacity - 1];
    return first.x == last.x && first.y == last.y;
}

void LibraryReader::EmitPolygon()
{
    if (!points || pointCapacity <= 1)
        throw FilterError(BadFileData);
    if (pointCapacity == 2 && points[0].x == points[1].x && points[0].y == points[1].y)
        return;
    if (!Polygon(dc, points, pointCapacity))
        throw FilterError(OutOfMemory);
}

void LibraryReader::EmitPolyline()
{
    if (!points || pointCapacity <= 1)
        throw FilterError(BadFileData);
    if (!Polyline(dc, points, pointCapacity))
        throw FilterError(OutOfMemory);
}

// Corners in the order given, never sorted.
void LibraryReader::EmitRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const POINT corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    if (!Polygon(dc, corners, 4))
        throw FilterError(OutOfMemory);
}

// An open filled shape is filled without an outline, then outlined as an open line, so that
// its closing edge is never stroked.
void LibraryReader::EmitPointList(uint8_t style)
{
    if (!(style & StyleBrush)) {
        EmitPolyline();
    } else if (IsClosed()) {
        EmitPolygon();
    } else {
        SelectStyle(static_cast<uint8_t>(style & ~StylePen));
        EmitPolygon();
        SelectStyle(static_cast<uint8_t>(style & ~StyleBrush));
        EmitPolyline();
    }
}

namespace {

int32_t RecordWordAt(const uint8_t *at) { return static_cast<int16_t>(at[0] | at[1] << 8); }

}  // namespace

// The shape ReadScaledPoints and then EmitPolyline (a line) or EmitPointList make, with its
// points decoded straight into the record that draws it, where the surface has the room for
// that record already: the same reads, records, failures and bytes, without the copy from the
// list. False, with nothing read, where it has not. A scaled coordinate lies in -1 .. 17279,
// so the record's 16 bits hold it whole and its points compare as the list's would; an open
// filled shape, drawn twice, takes its points back into the list.
bool LibraryReader::DrawPointsInRecord(int32_t &x, int32_t &y, uint8_t style, int32_t n, bool line)
{
    uint8_t *record = ShapeRecordRoom(dc, n);
    if (!record)
        return false;
    ReadScaledPointsToRecord(x, y, style, n, record);
    if (line || !(style & StyleBrush)) {
        if (!PolylineInRoom(dc, n))
            throw FilterError(OutOfMemory);
        return true;
    }
    const uint8_t *last = record + 4 * (n - 1);
    if (RecordWordAt(record) == RecordWordAt(last) && RecordWordAt(record + 2) == RecordWordAt(last + 2)) {
        if (n == 2)
            return true;  // EmitPolygon draws nothing of two equal points
        if (!PolygonInRoom(dc, n))
            throw FilterError(OutOfMemory);
        return true;
    }
    for (int32_t i = 0; i < n; ++i)
        points[i] = {RecordWordAt(record + 4 * i), RecordWordAt(record + 4 * i + 2)};
    EmitPointList(style);
    return true;
}
