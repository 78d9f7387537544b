// DrawPreview: one graphic scaled into a square at the top-left corner of a window rectangle.
#include <algorithm>

#include "library/open_library.h"
#include "common/wrapping.h"
#include "ui/picker.h"

int32_t DrawPreview(HDC dc, const RECT *rect, const char *path, int32_t recordOffset, int32_t index)
{
    if (index == -1 && recordOffset == 0)
        return 0;  // no graphic to show: the surface is not touched at all

    // The fill and the clip take the rectangle's right and bottom edges in.
    const RECT area = {rect->left, rect->top, WrapAdd(rect->right, 1), WrapAdd(rect->bottom, 1)};
    FillRect(dc, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
    PrepareSurface(dc);
    const int32_t side = std::min(WrapSub(rect->right, rect->left), WrapSub(rect->bottom, rect->top));
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SIZE keptExtent{};
    POINT keptOrigin{};
    SetViewportExtEx(dc, side, side, &keptExtent);
    SetViewportOrgEx(dc, rect->left, rect->top, &keptOrigin);

    const FilterError result = WithOpenLibrary(
        path, [&](LibraryReader &reader) { reader.DrawGraphic(dc, recordOffset, index, nullptr); });

    SetViewportOrgEx(dc, keptOrigin.x, keptOrigin.y, nullptr);
    SetViewportExtEx(dc, keptExtent.cx, keptExtent.cy, nullptr);
    return result;
}
