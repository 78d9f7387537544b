// Shape output: a shape's point list drawn as a polygon, a polyline or both, and rectangles.
#include "library/reader.h"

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
