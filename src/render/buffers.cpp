// Releasing the point list and the path command buffer; both may be left behind by a shape
// that was interrupted, and Close frees them.
#include <cstdlib>

#include "library/reader.h"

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
