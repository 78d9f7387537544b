// Curve paths on the surface: moves, lines, flattened curves, closing, and the path's own ends.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using kw::Ops;
using kw::PathBuilder;
using kw::Point;
using Lines = std::vector<std::string>;

const Lines SelectPenOnly = {"CREATEBRUSHINDIRECT style=1 color=000000", "SELECTOBJECT 0",
                             "CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 1"};
const Lines SelectBoth = {"CREATEBRUSHINDIRECT style=0 color=000000", "SELECTOBJECT 0",
                          "CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 1"};

Lines With(Lines head, std::initializer_list<std::string> tail)
{
    head.insert(head.end(), tail);
    return head;
}

// A box of 216 source units: the divisor is 3, one unit is 80 logical units.
Rendering Draw(const Ops &ops) { return Render(OneGraphic(ops, 216, 216)); }

TEST(RenderPaths, CurveIsFlattenedIntoSixteenPoints)
{
    // Control values 0, 0, 160, 160 on both axes: steps 1 to 15, then the end point.
    Ops ops;
    ops.Path(0x02, PathBuilder().Move({0, 0}).Curves({{Point{0, 0}, Point{2, 2}, Point{2, 2}}})).End();
    const Rendering r = Draw(ops);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(Operations(r), With(SelectPenOnly, {"POLYLINE 17: 0,0 1,1 6,6 14,14 25,25 37,37 50,50 65,65 80,80 "
                                                  "94,94 109,109 122,122 135,135 145,145 153,153 158,158 160,160"}));
}

TEST(RenderPaths, ClosedPathIsOnePolygon)
{
    // M B 1 C: 17 points, emitted as one polygon whatever the first and last points are.
    Ops ops;
    ops.Path(0x03 | kw::EncAbsolute,
             PathBuilder().Move({0, 0}).Curves({{Point{0, 3}, Point{3, 3}, Point{3, 0}}}).Close())
        .End();
    const Rendering r = Draw(ops);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(Operations(r), With(SelectBoth, {"POLYGON 17: 0,0 2,42 10,78 22,109 37,135 55,154 75,168 97,177 120,180 "
                                               "142,177 164,168 184,154 202,135 217,109 229,78 237,42 240,0"}));
}

TEST(RenderPaths, LinesAndAnOpenFilledPath)
{
    // Not closed and filled: a fill without pen, then the open line without brush.
    Ops ops;
    ops.Path(0x03 | kw::EncNibbles, PathBuilder().Move({1, 1}).Lines({{2, 1}, {2, 2}})).End();
    const Rendering r = Draw(ops);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(Operations(r), With(SelectBoth, {"SELECTOBJECT 0", "CREATEPENINDIRECT style=5 width=1 color=000000",
                                               "SELECTOBJECT 2", "POLYGON 3: 80,80 160,80 160,160",
                                               "CREATEBRUSHINDIRECT style=1 color=000000", "SELECTOBJECT 3",
                                               "SELECTOBJECT 1", "POLYLINE 3: 80,80 160,80 160,160"}));
}

TEST(RenderPaths, PathWithoutMoveStartsAtTheCurrentPoint)
{
    // The rectangle leaves the current point at (3, 3); the curve starts there, and that start
    // is no point of the list: the straight curve to (6, 3) has only its 16 steps.
    Ops ops;
    ops.Rectangle(0x00, 0, 0, 3, 3)
        .Path(0x02 | kw::EncAbsolute, PathBuilder().Curves({{Point{4, 3}, Point{5, 3}, Point{6, 3}}}))
        .End();
    const Rendering r = Draw(ops);
    EXPECT_EQ(r.error, 0);
    const Lines records = Operations(r);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), "POLYLINE 16: 255,240 270,240 285,240 300,240 315,240 330,240 345,240 360,240 375,240 "
                              "390,240 405,240 420,240 435,240 450,240 465,240 480,240");
}

TEST(RenderPaths, CurveStepsClampIntoTheBox)
{
    // Control points beyond the box are not clamped, the flattened points are.
    Ops ops;
    ops.Path(0x02 | kw::EncAbsolute,
             PathBuilder().Move({0, 0}).Curves({{Point{-300, 0}, Point{-300, 0}, Point{0, 0}}}))
        .End();
    const Rendering r = Draw(ops);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(Operations(r), With(SelectPenOnly, {"POLYLINE 17: 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 "
                                                  "0,0 0,0 0,0"}));
}

TEST(RenderPaths, CommandStringFaults)
{
    // Each fails with BadFileData once its style is selected, before any point is decoded.
    struct Case { const char *what; kw::Bytes commands; std::optional<uint16_t> length; };
    const Case cases[] = {
        {"no terminating zero", {'M', 'L', 2}, {}},
        {"move not first", {'L', 1, 'M', 0}, {}},
        {"close not second to last", {'M', 'C', 0, 0}, {}},
        {"only the zero: no points", {0}, {}},
        {"a count of zero leaves one point", {'M', 'L', 0, 0}, {}},
        {"length 0", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ops ops;
        ops.PathRaw(0x02, c.commands, {{1, 1}, {2, 2}, {3, 3}}, c.length).End();
        const Rendering r = Draw(ops);
        EXPECT_EQ(r.error, BadFileData);
        EXPECT_EQ(Operations(r), SelectPenOnly);
    }
}

TEST(RenderPaths, UnknownCommandEndsTheGraphic)
{
    // M X 0 passes validation; drawing stops at X: nothing of the path, nothing after it, and no
    // final report.
    Ops ops;
    ops.PathRaw(0x02, {'M', 'X', 0}, {{1, 1}}).Rectangle(0x03, 0, 0, 1, 1).End();
    const Rendering r = Draw(ops);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(Operations(r), SelectPenOnly);
}

}  // namespace
