// The point list and the path command buffer a shape is read into. Both may be left behind
// by a shape that was interrupted, and Close frees them.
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

void LibraryReader::FreePoints()
{
    if (!points)
        return;
    std::free(points);
    points = nullptr;
    pointCapacity = 0;  // an absent list has no capacity
    pointCount = 0;
}

void LibraryReader::FreePathCommands()
{
    if (!pathCommands)
        return;
    std::free(pathCommands);
    pathCommands = nullptr;
}
