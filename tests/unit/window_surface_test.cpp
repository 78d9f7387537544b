// Window surfaces: recorded like a metafile, answering like a screen surface.
#include <gtest/gtest.h>

#include "platform/gdi/window_surface.h"
#include "recording.h"

namespace {

using Lines = std::vector<std::string>;

struct Surface {
    HDC dc = PlatformCreateWindowSurface();
    ~Surface() { PlatformDestroyWindowSurface(dc); }
    Lines Records() const { return DescribeMetafile(PlatformSurfaceBits(dc)).records; }
};

// What a screen surface answers, as Wine's GDI answered on a memory surface.
TEST(WindowSurface, AnswersWithPreviousValues)
{
    Surface s;
    SIZE size{};
    POINT point{};
    // The surface call is the argument, so it has filled size before the body formats it. The text
    // is the return value, then the previous extents.
    auto extent = [&](BOOL ok) { return std::to_string(ok) + " " + std::to_string(size.cx) + "," + std::to_string(size.cy); };
    auto origin = [&](BOOL ok) { return std::to_string(ok) + " " + std::to_string(point.x) + "," + std::to_string(point.y); };
    // Fixed extents in MM_TEXT: the call succeeds and changes nothing.
    EXPECT_EQ(extent(SetViewportExtEx(s.dc, 100, 100, &size)), "1 1,1");
    EXPECT_EQ(origin(SetViewportOrgEx(s.dc, 5, 6, &point)), "1 0,0");
    EXPECT_EQ(SetMapMode(s.dc, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(SetMapMode(s.dc, MM_ANISOTROPIC), MM_ANISOTROPIC);
    // Mode 0 is refused with 0 and the anisotropic mode stays, or the extents below could not
    // change.
    EXPECT_EQ(SetMapMode(s.dc, 0), 0);
    EXPECT_EQ(extent(SetViewportExtEx(s.dc, 100, -200, &size)), "1 1,1");
    // A refused extent still reports the current one and leaves it alone: the next call answers
    // 100,-200 again.
    EXPECT_EQ(extent(SetViewportExtEx(s.dc, 0, 5, &size)), "0 100,-200");
    EXPECT_EQ(extent(SetViewportExtEx(s.dc, 3, 4, &size)), "1 100,-200");
    EXPECT_EQ(origin(SetViewportOrgEx(s.dc, 7, 8, &point)), "1 5,6");
    // 40000 does not fit a signed 16-bit record parameter, yet the surface must answer with the
    // full value.
    EXPECT_EQ(extent(SetWindowExtEx(s.dc, 40000, -50, &size)), "1 1,1");
    EXPECT_EQ(extent(SetWindowExtEx(s.dc, 1, 1, &size)), "1 40000,-50");
    EXPECT_EQ(origin(SetWindowOrgEx(s.dc, 9, 10, &point)), "1 0,0");
    EXPECT_EQ(SetPolyFillMode(s.dc, WINDING), ALTERNATE);
    EXPECT_EQ(SetPolyFillMode(s.dc, ALTERNATE), WINDING);
    EXPECT_EQ(SetPolyFillMode(s.dc, 7), 0);
    EXPECT_EQ(IntersectClipRect(s.dc, 0, 0, 10, 10), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(s.dc, 5, 5, 5, 10), NULLREGION);
    // Back to MM_TEXT: both extents are one to one again.
    EXPECT_EQ(SetMapMode(s.dc, MM_TEXT), MM_ANISOTROPIC);
    EXPECT_EQ(extent(SetWindowExtEx(s.dc, 50, 50, &size)), "1 1,1");
}

// The preview's calls, and their records as a metafile surface would write them (no EOF).
TEST(WindowSurface, RecordsLikeAMetafile)
{
    Surface s;
    const RECT area = {10, 20, 111, 141};
    // Recorded as a PATBLT with width and height, 111 - 10 = 101 and 141 - 20 = 121. The second
    // SELECTOBJECT 0 puts back the default brush, which is the same white stock brush and needs no
    // second object.
    FillRect(s.dc, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetPolyFillMode(s.dc, ALTERNATE);
    IntersectClipRect(s.dc, 10, 20, 111, 141);
    SIZE extent;
    POINT origin;
    SetViewportExtEx(s.dc, 100, 100, &extent);
    SetViewportOrgEx(s.dc, 10, 20, &origin);
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    // Restores from the answers received above, so the recorded 0 0 and 1 1 also check what the
    // surface filled in.
    SetViewportOrgEx(s.dc, origin.x, origin.y, nullptr);
    SetViewportExtEx(s.dc, extent.cx, extent.cy, nullptr);
    MetafileDescription d = DescribeMetafile(PlatformSurfaceBits(s.dc));
    EXPECT_EQ(d.records, (Lines{"CREATEBRUSHINDIRECT style=0 color=ffffff", "SELECTOBJECT 0",
                                "PATBLT 10 20 101 121 rop=00f00021", "SELECTOBJECT 0", "SETMAPMODE 8",
                                "SETPOLYFILLMODE 1", "INTERSECTCLIPRECT 10 20 111 141", "SETVIEWPORTEXT 100 100",
                                "SETVIEWPORTORG 10 20", "CREATEPENINDIRECT style=5 width=1 color=000000",
                                "SELECTOBJECT 1", "SETVIEWPORTORG 0 0", "SETVIEWPORTEXT 1 1"}));
    EXPECT_EQ(d.header.noObjects, 2);
    // In words: PATBLT is the longest record, 3 for size and function, 2 for the raster operation
    // and 4 for the rectangle.
    EXPECT_EQ(d.header.maxRecord, 9u);
    EXPECT_EQ(size_t(d.header.size) * 2, PlatformSurfaceBits(s.dc).size());
}

TEST(WindowSurface, IsNoMetafile)
{
    HDC surface = PlatformCreateWindowSurface();
    EXPECT_FALSE(CloseMetaFile(surface));
    EXPECT_EQ(SetMapMode(surface, MM_ANISOTROPIC), MM_TEXT);  // still usable
    EXPECT_TRUE(PlatformDestroyWindowSurface(surface));
    // The handle is dead after the first destroy, and the later calls on it answer failure or an
    // empty result.
    EXPECT_FALSE(PlatformDestroyWindowSurface(surface));
    EXPECT_TRUE(PlatformSurfaceBits(surface).empty());
    EXPECT_FALSE(SetMapMode(surface, MM_TEXT));

    HDC metafile = CreateMetaFileA(nullptr);
    EXPECT_TRUE(PlatformSurfaceBits(metafile).empty());
    // The two kinds of handle do not mix in this direction either; the refusal leaves the metafile
    // open, so it can still be closed and deleted.
    EXPECT_FALSE(PlatformDestroyWindowSurface(metafile));
    DeleteMetaFile(CloseMetaFile(metafile));
}

}  // namespace
