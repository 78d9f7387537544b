// Shapes: the point list and path commands a shape is read into, and the calls that draw it.
#include <cstdlib>

#include "library/reader.h"

// The list of one shape, sized exactly once; a count of 0 leaves no list.
void LibraryReader::AllocatePoints(int32_t n)
{
    FreePoints();
    if (n == 0) {
        pointCapacity = 0;
        pointCount = 0;
        return;
    }
    if (n < 0)
        throw FilterError(OutOfMemory);
    points = static_cast<POINT *>(std::malloc(static_cast<size_t>(n) * sizeof(POINT)));
    if (!points)
        throw FilterError(OutOfMemory);
    pointCount = 0;
    pointCapacity = n;
}

void LibraryReader::AppendPoint(int32_t x, int32_t y)
{
    if (pointCount >= pointCapacity)
        throw FilterError(BadFileData);
    points[pointCount].x = x;
    points[pointCount].y = y;
    ++pointCount;
}

// The command string's length is a 16-bit field: only the low 16 bits of n count.
void LibraryReader::AllocatePathCommands(int32_t n)
{
    FreePathCommands();
    const uint16_t size = static_cast<uint16_t>(n);
    if (size == 0)
        return;
    pathCommands = static_cast<uint8_t *>(std::malloc(size));
    if (!pathCommands)
        throw FilterError(OutOfMemory);
}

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
