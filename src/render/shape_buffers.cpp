// The point list and the path command buffer a shape is read into. Both may be left behind
// by a shape that was interrupted; the next shape takes their memory over, and Close frees it.
#include <cstdlib>

#include "library/reader.h"

// The list of one shape, of exactly n points; a count of 0 leaves an empty list. Memory is only
// sought, for exactly n points, when the list's is too small: a list that cannot be had fails
// as it always did, one that can be is never asked for twice.
void LibraryReader::AllocatePoints(int32_t n)
{
    pointCapacity = 0;
    pointCount = 0;
    if (n == 0)
        return;
    if (n < 0)
        throw FilterError(OutOfMemory);
    if (n > pointRoom) {
        FreePoints();
        points = static_cast<POINT *>(std::malloc(static_cast<size_t>(n) * sizeof(POINT)));
        if (!points)
            throw FilterError(OutOfMemory);
        pointRoom = n;
    }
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
    const uint16_t size = static_cast<uint16_t>(n);
    if (size <= pathCommandRoom)
        return;
    FreePathCommands();
    pathCommands = static_cast<uint8_t *>(std::malloc(size));
    if (!pathCommands)
        throw FilterError(OutOfMemory);
    pathCommandRoom = size;
}

void LibraryReader::FreePoints()
{
    std::free(points);
    points = nullptr;
    pointRoom = 0;
    pointCapacity = 0;  // an absent list has no capacity
    pointCount = 0;
}

void LibraryReader::FreePathCommands()
{
    std::free(pathCommands);
    pathCommands = nullptr;
    pathCommandRoom = 0;
}
