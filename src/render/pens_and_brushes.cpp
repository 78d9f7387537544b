// The reader's own pen and brush: made when a drawing begins, selected by each shape's style,
// remade when the graphic changes them, and taken off the surface before they are deleted.
#include "library/reader.h"

// They exist from here until Close; creating them selects nothing.
void LibraryReader::BeginDrawing(HDC surface)
{
    dc = surface;
    pen = nullptr;
    brush = nullptr;
    pen = CreatePen(PS_SOLID, 0, 0);
    if (!pen)
        throw FilterError(OutOfMemory);
    penWidth = 0;
    penColor = 0;
    brush = CreateSolidBrush(0);
    if (!brush)
        throw FilterError(OutOfMemory);
    brushColor = 0;
}

// Brush first, then pen; a clear bit selects the stock null object.
void LibraryReader::SelectStyle(uint8_t flags)
{
    SelectObject(dc, (flags & StyleBrush) ? HGDIOBJ(brush) : GetStockObject(NULL_BRUSH));
    SelectObject(dc, (flags & StylePen) ? HGDIOBJ(pen) : GetStockObject(NULL_PEN));
}

// A new pen takes effect at the next SelectStyle.
void LibraryReader::SetPen(int32_t w, COLORREF color)
{
    ReleasePen();
    penWidth = w;
    penColor = color;
    pen = CreatePen(PS_SOLID, w, color);
    if (!pen)
        throw FilterError(OutOfMemory);
}

void LibraryReader::SetBrush(COLORREF color)
{
    ReleaseBrush();
    brushColor = color;
    brush = CreateSolidBrush(color);
    if (!brush)
        throw FilterError(OutOfMemory);
}

// Ending a drawing: the pen and brush leave the surface before they are deleted. A drawing on
// no surface at all (a window whose DC could not be had) still made them: they go too.
void LibraryReader::EndDrawing()
{
    ReleasePen();
    ReleaseBrush();
}

void LibraryReader::ReleasePen()
{
    if (dc)
        SelectObject(dc, GetStockObject(BLACK_PEN));  // never delete an object while it is selected
    if (pen) {
        DeleteObject(pen);
        pen = nullptr;
    }
}

void LibraryReader::ReleaseBrush()
{
    if (dc)
        SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (brush) {
        DeleteObject(brush);
        brush = nullptr;
    }
}
