// Ending a drawing: the reader's own pen and brush leave the surface before they are deleted.
#include "library/reader.h"

void LibraryReader::EndDrawing()
{
    if (!dc)
        return;
    ReleasePen();
    ReleaseBrush();
}

void LibraryReader::ReleasePen()
{
    SelectObject(dc, GetStockObject(BLACK_PEN));  // never delete an object while it is selected
    if (pen) {
        DeleteObject(pen);
        pen = nullptr;
    }
}

void LibraryReader::ReleaseBrush()
{
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (brush) {
        DeleteObject(brush);
        brush = nullptr;
    }
}
