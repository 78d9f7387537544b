// Each shape operation, checked as the exact records it leaves on a metafile surface. Every
// object gets its create record in the lowest free slot when it is first selected; the
// reader's default brush and pen are the first two, in slots 0 and 1.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using kw::Ops;
using kw::Point;
using Lines = std::vector<std::string>;

const std::string DefaultBrush = "CREATEBRUSHINDIRECT style=0 color=000000";
const std::string DefaultPen = "CREATEPENINDIRECT style=0 width=0 color=000000";
const std::string NullBrush = "CREATEBRUSHINDIRECT style=1 color=000000";
const std::string NullPen = "CREATEPENINDIRECT style=5 width=1 color=000000";

Lines OperationsOf(const Ops &ops, uint16_t width = 72, uint16_t height = 72, const char *kind = "KQA")
{
    const Rendering r = Render(OneGraphic(ops, width, height, kind));
    EXPECT_EQ(r.error, 0);
    return Operations(r);
}

FilterError ErrorOf(const Ops &ops) { return Render(OneGraphic(ops)).error; }

TEST(RenderShapes, RectangleCornersAndCurrentPoint)
{
    // The corners run (x1, y2), (x2, y2), (x2, y1), (x1, y1) in scaled units; the second corner
    // becomes the current point, from which 05 05 decodes to (25, 35).
    Ops ops;
    ops.Rectangle(0x03, 10, 20, 30, 40).Raw({1, 0x02, 2, 0, 0x05, 0x05, 0x05, 0x05}).End();
    EXPECT_EQ(OperationsOf(ops), (Lines{DefaultBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1",
                                        "POLYGON 4: 2400,9600 7200,9600 7200,4800 2400,4800",
                                        NullBrush, "SELECTOBJECT 2", "SELECTOBJECT 1",
                                        "POLYLINE 2: 6000,8400 4800,7200"}));
}

TEST(RenderShapes, RectangleKeepsItsArgumentsUnsortedAndClamps)
{
    // Reversed corners stay reversed, the encoding bits do not apply, and a corner past the
    // box clamps to its last unit.
    Ops ops;
    ops.Rectangle(0x0F, 80, 40, 10, 20).End();
    EXPECT_EQ(OperationsOf(ops), (Lines{DefaultBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1",
                                        "POLYGON 4: 17279,4800 2400,4800 2400,9600 17279,9600"}));
}

TEST(RenderShapes, StyleSelectsBrushThenPen)
{
    struct Case { uint8_t style; Lines selection; };
    const Case cases[] = {
        {0x00, {NullBrush, "SELECTOBJECT 0", NullPen, "SELECTOBJECT 1"}},
        {0x01, {DefaultBrush, "SELECTOBJECT 0", NullPen, "SELECTOBJECT 1"}},
        {0x02, {NullBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1"}},
        {0xF3, {DefaultBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1"}},  // high bits ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.style));
        Ops ops;
        ops.Rectangle(c.style, 0, 0, 1, 1).End();
        Lines expected = c.selection;
        expected.push_back("POLYGON 4: 0,240 240,240 240,0 0,0");
        EXPECT_EQ(OperationsOf(ops), expected);
    }
}

TEST(RenderShapes, PolylineIsAlwaysDrawnWithThePen)
{
    Ops ops;
    ops.Polyline(0x01 | kw::EncAbsolute, {{1, 2}, {3, 4}, {5, 6}}).End();
    EXPECT_EQ(OperationsOf(ops), (Lines{DefaultBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1",
                                        "POLYLINE 3: 240,480 720,960 1200,1440"}));
}

TEST(RenderShapes, PolygonEmission)
{
    const std::vector<Point> closed = {{1, 1}, {5, 1}, {3, 4}, {1, 1}};
    const std::vector<Point> open = {{1, 1}, {5, 1}, {3, 4}};
    const std::string closedPolygon = "POLYGON 4: 240,240 1200,240 720,960 240,240";
    const std::string openPolygon = "POLYGON 3: 240,240 1200,240 720,960";
    const std::string openLine = "POLYLINE 3: 240,240 1200,240 720,960";
    struct Case { const char *what; uint8_t style; std::vector<Point> points; Lines records; };
    const Case cases[] = {
        {"closed, filled and outlined: one polygon", 0x03, closed,
         {DefaultBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1", closedPolygon}},
        {"open and filled: a fill without pen, then an open line without brush", 0x03, open,
         {DefaultBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1",
          "SELECTOBJECT 0", NullPen, "SELECTOBJECT 2", openPolygon,
          NullBrush, "SELECTOBJECT 3", "SELECTOBJECT 1", openLine}},
        {"open, fill only: the open line has no pen", 0x01, open,
         {DefaultBrush, "SELECTOBJECT 0", NullPen, "SELECTOBJECT 1",
          "SELECTOBJECT 0", "SELECTOBJECT 1", openPolygon,
          NullBrush, "SELECTOBJECT 2", "SELECTOBJECT 1", "POLYLINE 3: 240,240 1200,240 720,960"}},
        {"pen only: an open line even when closed", 0x02, closed,
         {NullBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1", "POLYLINE 4: 240,240 1200,240 720,960 240,240"}},
        {"two equal points: nothing drawn", 0x03, {{2, 2}, {2, 2}},
         {DefaultBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ops ops;
        ops.Polygon(c.style, c.points).End();
        EXPECT_EQ(OperationsOf(ops), c.records);
    }
}

TEST(RenderShapes, TwoEqualPointsStillMakeAnOpenLine)
{
    Ops ops;
    ops.Polyline(0x02, {{2, 2}, {2, 2}}).End();
    EXPECT_EQ(OperationsOf(ops),
              (Lines{NullBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1", "POLYLINE 2: 480,480 480,480"}));
}

TEST(RenderShapes, ShapesOfFewerThanTwoPointsFail)
{
    for (uint8_t code : {kw::OpPolyline, kw::OpPolygon})
        for (uint8_t style : {0x01, 0x02, 0x03})
            for (const std::vector<Point> &points : {std::vector<Point>{}, std::vector<Point>{{1, 1}}}) {
                SCOPED_TRACE(testing::Message() << int(code) << " style " << int(style) << " n " << points.size());
                Ops ops;
                ops.PointList(code, style, static_cast<uint16_t>(points.size()), points).End();
                EXPECT_EQ(ErrorOf(ops), BadFileData);
            }
}

TEST(RenderShapes, PointsPassTheBoxClampedCurrentPointNot)
{
    // The first point lies outside the box and clamps; the next delta counts from the unclamped
    // current point.
    Ops ops;
    ops.Raw({8, 0x02, 2, 0, 0x80, 0xF6, 0xFF, 0x64, 0x00, 0xF6, 0xF6}).End();  // (-10, 100), then -(-10, -10)
    EXPECT_EQ(OperationsOf(ops),
              (Lines{NullBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1", "POLYLINE 2: 0,17279 0,17279"}));
    Ops inside;
    inside.Raw({8, 0x02, 2, 0, 0x80, 0xF6, 0xFF, 0x14, 0x00, 0xF6, 0xF6}).End();  // (-10, 20), then (0, 30)
    EXPECT_EQ(OperationsOf(inside),
              (Lines{NullBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1", "POLYLINE 2: 0,4800 0,7200"}));
}

TEST(RenderShapes, PenWidthCountsTwelvefoldInASquareLibrary)
{
    // The width change keeps the colour and the colour change keeps the width, already scaled.
    // Each change first returns the surface to the stock black pen (slot 0).
    struct Case { const char *kind; const char *pen; };
    const Case cases[] = {
        {"KQA", "CREATEPENINDIRECT style=0 width=36 color=563412"},
        {"KQB", "CREATEPENINDIRECT style=0 width=3 color=563412"},
        {"KQC", "CREATEPENINDIRECT style=0 width=3 color=563412"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Ops ops;
        ops.PenColor(0x12, 0x34, 0x56).PenWidth(3).PenColor(0x12, 0x34, 0x56).Rectangle(0x02, 0, 0, 1, 1).End();
        EXPECT_EQ(OperationsOf(ops, 72, 72, c.kind),
                  (Lines{DefaultPen, "SELECTOBJECT 0", "SELECTOBJECT 0", "SELECTOBJECT 0", NullBrush, "SELECTOBJECT 1",
                         c.pen, "SELECTOBJECT 2", "POLYGON 4: 0,240 240,240 240,0 0,0"}));
    }
}

TEST(RenderShapes, NewPensAndBrushesReplaceTheSelectedOnes)
{
    // A selected pen leaves the surface for the stock black pen before it is deleted; the new
    // one takes the freed slot at its first selection. Brushes likewise, with the null brush.
    Ops ops;
    ops.Rectangle(0x03, 0, 0, 1, 1).BrushColor(0x12, 0x34, 0x56).PenWidth(1).Rectangle(0x03, 0, 0, 1, 1).End();
    EXPECT_EQ(OperationsOf(ops),
              (Lines{DefaultBrush, "SELECTOBJECT 0", DefaultPen, "SELECTOBJECT 1", "POLYGON 4: 0,240 240,240 240,0 0,0",
                     NullBrush, "SELECTOBJECT 2", "DELETEOBJECT 0",
                     DefaultPen, "SELECTOBJECT 0", "DELETEOBJECT 1",
                     "CREATEBRUSHINDIRECT style=0 color=563412", "SELECTOBJECT 1",
                     "CREATEPENINDIRECT style=0 width=12 color=000000", "SELECTOBJECT 3",
                     "POLYGON 4: 0,240 240,240 240,0 0,0"}));
}

TEST(RenderShapes, ChangesOfUnselectedObjectsRecordOnlyTheStockSelections)
{
    // Objects never selected have no slot, so deleting them records nothing.
    Ops ops;
    ops.SkipByte(0x08).PenWidth(2).PenColor(1, 2, 3).BrushColor(4, 5, 6).SkipByte(0).End();
    EXPECT_EQ(OperationsOf(ops), (Lines{DefaultPen, "SELECTOBJECT 0", "SELECTOBJECT 0", NullBrush, "SELECTOBJECT 1"}));
}

}  // namespace
