// kelvara-mksample OUT: writes the demo libraries that `make demo` converts. OUT (say
// samples/demo.kqlib) receives the square-kind library; its tall and wide companions go beside
// it as demo-tall.kqlib and demo-wide.kqlib.
//
// Together the graphics use every operation, every point encoding and path command, plain and
// packed records with several lengthBits, and all three library kinds. y grows upward.
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "writer.h"

namespace {

using kw::Ops;
using kw::PathBuilder;
using kw::Point;
using Curve = std::array<Point, 3>;

// One encoding value is ORed onto these bits for every Polygon, Polyline and Path; Rectangle takes
// the bits alone. Both is 0x01 | 0x02, so it asks for fill and outline together.
constexpr uint8_t Fill = 0x01, Line = 0x02, Both = 0x03;
constexpr uint8_t Bytes = kw::EncBytes, Absolute = kw::EncAbsolute, Nibbles = kw::EncNibbles;

struct Colour { uint8_t r, g, b; };
constexpr Colour Black{30, 30, 30}, White{255, 255, 255};

// Hands back the same builder so that a colour and its shapes chain. The brush stays current until
// changed: House sets one and draws two windows with it.
Ops &Brush(Ops &o, Colour c) { return o.BrushColor(c.r, c.g, c.b); }
Ops &Pen(Ops &o, Colour c) { return o.PenColor(c.r, c.g, c.b); }

Point P(double x, double y) { return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))}; }

Point Polar(double cx, double cy, double r, double degrees)
{
    // Angles run counter-clockwise from the right because y grows upward, so 90 points straight
    // up. Polar(144, 144, 62, -9) gives (205, 134) after rounding.
    const double a = degrees * 3.14159265358979 / 180;
    return P(cx + r * std::cos(a), cy + r * std::sin(a));
}

// Four cubic segments around an ellipse from its rightmost point, counter-clockwise or not.
std::vector<Curve> EllipseCurves(double cx, double cy, double rx, double ry, bool clockwise = false)
{
    // 0.5523 approximates 4/3 * (sqrt(2) - 1), the handle length with which a cubic follows a
    // quarter of a unit circle. For Ellipse(48, 10, 44, 8) the first curve is (92, 14), (72, 18),
    // (48, 18): two control points, then the end point.
    const double k = 0.5523;
    // The sign mirrors y only, so both directions start and finish at the rightmost point;
    // clockwise passes below the centre first.
    const double s = clockwise ? -1 : 1;
    // The start point is not in the result: the path must already stand at (cx + rx, cy). That is
    // what lets Logo append these curves to a path under way.
    return {
        Curve{P(cx + rx, cy + s * k * ry), P(cx + k * rx, cy + s * ry), P(cx, cy + s * ry)},
        Curve{P(cx - k * rx, cy + s * ry), P(cx - rx, cy + s * k * ry), P(cx - rx, cy)},
        Curve{P(cx - rx, cy - s * k * ry), P(cx - k * rx, cy - s * ry), P(cx, cy - s * ry)},
        Curve{P(cx + k * rx, cy - s * ry), P(cx + rx, cy - s * k * ry), P(cx + rx, cy)},
    };
}

PathBuilder Ellipse(double cx, double cy, double rx, double ry)
{
    PathBuilder p;
    p.Move(P(cx + rx, cy)).Curves(EllipseCurves(cx, cy, rx, ry)).Close();
    return p;
}

std::vector<Point> Star(double cx, double cy, double outer, double inner, int tips, double turn = 90)
{
    std::vector<Point> pts;
    // Even steps take the outer radius and odd ones the inner, 180 / tips degrees apart, giving 2
    // * tips + 1 points. Star(36, 34, 30, 12, 5) begins (36, 64), (29, 44) and returns to (36, 64)
    // at step 10, a full turn later.
    for (int i = 0; i <= 2 * tips; ++i)
        pts.push_back(Polar(cx, cy, i % 2 ? inner : outer, turn + 180.0 * i / tips));
    return pts;  // closed: the last point is the first
}

// ---- the square library (pen widths count twelvefold) ----

kw::Bytes House()
{
    Ops o;
    // Counted twelvefold, 3 stands for 36, which is why widths here are far below the 20 to 40 of
    // the tall library.
    o.PenWidth(3);
    // Shapes paint over earlier ones, so call order is depth order. The sky starts at y 30 and the
    // grass reaches 32, an overlap that leaves no gap at the horizon.
    Brush(o, {170, 215, 245}).Rectangle(Fill, 0, 30, 144, 144);
    Brush(o, {110, 180, 80}).Rectangle(Fill, 0, 0, 144, 32);
    Pen(o, {70, 40, 30});
    // The chimney comes before the roof so that the roof slope hides its foot, which reaches down
    // to y 90.
    Brush(o, {170, 80, 60}).Rectangle(Both, 96, 90, 108, 126);
    Brush(o, {190, 50, 40}).Polygon(Both | Absolute, {{14, 86}, {72, 124}, {130, 86}, {14, 86}});
    Brush(o, {250, 235, 200}).Rectangle(Both, 26, 24, 118, 88);
    Brush(o, {130, 80, 45}).Rectangle(Both, 62, 24, 82, 62);
    Brush(o, {255, 240, 150}).Rectangle(Both, 34, 50, 54, 72).Rectangle(Both, 90, 50, 110, 72);
    // Window bars: a brush-only style still draws an open line with the pen.
    o.PenWidth(2);
    o.Polyline(Fill | Nibbles, {{44, 50}, {44, 72}}).Polyline(Fill | Nibbles, {{34, 61}, {54, 61}});
    o.Polyline(Fill | Nibbles, {{100, 50}, {100, 72}}).Polyline(Fill | Nibbles, {{90, 61}, {110, 61}});
    Brush(o, {240, 200, 60}).Polygon(Both | Nibbles, {{76, 42}, {78, 44}, {76, 46}, {74, 44}, {76, 42}});
    // Smoke: an open curve, pen only.
    o.PenWidth(8);
    Pen(o, {150, 150, 160});
    PathBuilder smoke;
    // The points name their type because a Curve is a std::array: with bare inner braces the first
    // pair would be taken as the whole array and the rest would not compile.
    smoke.Move({102, 130}).Curves({{Point{94, 134}, Point{110, 138}, Point{102, 142}}});
    o.Path(Line | Bytes, smoke).End();
    return kw::PlainRecord(o.bytes, 144, 144);
}

kw::Bytes Sun()
{
    const double c = 144;
    Ops o;
    o.PenWidth(2);
    Pen(o, {230, 120, 20});
    Brush(o, {255, 160, 30});
    // Curved rays: each a closed path of two curves, swirling the same way.
    for (int i = 0; i < 12; ++i) {
        const double a = i * 30.0;
        PathBuilder ray;
        // The base spans a - 9 to a + 9 at radius 62, and Close joins its ends. The disc of radius
        // 64 is drawn afterwards and hides that edge, so keep the base radius below the disc's.
        // The tip sits at a + 16 rather than a, which makes the swirl.
        ray.Move(Polar(c, c, 62, a - 9))
            .Curves({Curve{Polar(c, c, 85, a - 4), Polar(c, c, 105, a + 4), Polar(c, c, 128, a + 16)},
                     Curve{Polar(c, c, 100, a + 10), Polar(c, c, 82, a + 10), Polar(c, c, 62, a + 9)}})
            .Close();
        o.Path(Both | Bytes, ray);
    }
    o.PenWidth(4);
    Brush(o, {255, 220, 50});
    o.Path(Both | Bytes, Ellipse(c, c, 64, 64));
    Brush(o, Black);
    o.Path(Fill | Bytes, Ellipse(c - 22, c + 16, 7, 10)).Path(Fill | Bytes, Ellipse(c + 22, c + 16, 7, 10));
    Pen(o, Black);
    PathBuilder smile;
    // Both control points lie at y 104, below the ends at y 130, so the mouth curves downward into
    // a smile. It is stroked with the width of 4 still set from the face.
    smile.Move(P(c - 32, c - 14)).Curves({Curve{P(c - 18, c - 40), P(c + 18, c - 40), P(c + 32, c - 14)}});
    o.Path(Line | Bytes, smile).End();
    return kw::PackedRecord(o.bytes, 288, 288, 4);
}

kw::Bytes Flower()
{
    const Point centre{144, 190};
    Ops o;
    o.PenWidth(16);
    Pen(o, {60, 130, 50});
    PathBuilder stem;
    stem.Move({150, 10}).Curves({{Point{130, 70}, Point{160, 120}, Point{144, 170}}});
    o.Path(Line | Nibbles, stem);
    o.PenWidth(2);
    Brush(o, {90, 170, 70});
    for (int side : {-1, 1}) {
        // side mirrors the leaf about the stem at x 144. For side -1 the leaf starts at (142, 70)
        // and its tip is (64, 80); the right leaf sits 30 higher and reaches x 224.
        const double y = side < 0 ? 70 : 100, tip = 144 + side * 80;
        PathBuilder leaf;
        leaf.Move(P(144 + side * 2, y))
            .Curves({Curve{P(144 + side * 20, y + 34), P(tip - side * 20, y + 34), P(tip, y + 10)},
                     Curve{P(tip - side * 24, y - 18), P(144 + side * 24, y - 20), P(144 + side * 2, y)}})
            .Close();
        o.Path(Both | Nibbles, leaf);
    }
    Pen(o, {200, 60, 120});
    Brush(o, {250, 140, 190});
    // Petals: a closed path of two curves each, out from the centre and back.
    for (int i = 0; i < 8; ++i) {
        // The half step of 22.5 puts the stem between two petals instead of behind one. Each petal
        // starts and ends at radius 10, and the centre disc of radius 24, drawn last, covers those
        // points and the top of the stem.
        const double a = i * 45.0 + 22.5;
        PathBuilder petal;
        petal.Move(Polar(centre.x, centre.y, 10, a))
            .Curves({Curve{Polar(centre.x, centre.y, 40, a - 40), Polar(centre.x, centre.y, 80, a - 20),
                           Polar(centre.x, centre.y, 82, a)},
                     Curve{Polar(centre.x, centre.y, 80, a + 20), Polar(centre.x, centre.y, 40, a + 40),
                           Polar(centre.x, centre.y, 10, a)}})
            .Close();
        o.Path(Both | Nibbles, petal);
    }
    Pen(o, {200, 110, 20});
    Brush(o, {255, 200, 40});
    o.Path(Both | Nibbles, Ellipse(centre.x, centre.y, 24, 24)).End();
    return kw::PackedRecord(o.bytes, 288, 288, 8);
}

kw::Bytes StarGraphic()
{
    Ops o;
    Brush(o, {20, 30, 80}).Rectangle(Fill, 0, 0, 72, 72);
    o.PenWidth(1).SkipByte(0x5A);
    Pen(o, {230, 140, 20});
    Brush(o, {255, 215, 0});
    o.Polygon(Both | Nibbles, Star(36, 34, 30, 12, 5));
    // Sparkles: single-byte nibble deltas.
    Brush(o, White).SkipByte();
    // With radii 4 and 1 no step exceeds 3 units on either axis: the first sparkle runs (10, 66),
    // (9, 63), (6, 62). Larger radii would lengthen the deltas.
    for (Point s : {Point{10, 62}, Point{62, 60}, Point{60, 12}, Point{12, 14}})
        o.Polygon(Fill | Nibbles, Star(s.x, s.y, 4, 1, 4));
    o.End();
    return kw::PackedRecord(o.bytes, 72, 72, 2);
}

kw::Bytes Heart()
{
    Ops o;
    o.PenWidth(3);
    Pen(o, {140, 10, 30});
    Brush(o, {220, 30, 60});
    PathBuilder heart;
    // The outline runs from the bottom tip up the left side to the notch and down the right. It is
    // symmetric about x 72, so matching points have x values that add up to 144, such as 16 and
    // 128; change them in pairs.
    heart.Move({72, 18})
        .Curves({Curve{Point{40, 44}, Point{10, 70}, Point{16, 98}},
                 Curve{Point{22, 128}, Point{62, 132}, Point{72, 104}},
                 Curve{Point{82, 132}, Point{122, 128}, Point{128, 98}},
                 Curve{Point{134, 70}, Point{104, 44}, Point{72, 18}}})
        .Close();
    o.Path(Both | Absolute, heart);
    Brush(o, {255, 160, 180});
    PathBuilder shine;
    shine.Move({30, 100}).Curves({{Point{30, 116}, Point{44, 122}, Point{54, 118}}, {Point{40, 114}, Point{34, 108}, Point{30, 100}}}).Close();
    o.Path(Fill | Absolute, shine).End();
    return kw::PlainRecord(o.bytes, 144, 144);
}

kw::Bytes Chart()
{
    Ops o;
    Brush(o, {245, 245, 240}).Rectangle(Fill, 0, 0, 200, 150);
    // The area behind the bars: an open filled outline, so its base is never stroked.
    o.PenWidth(4);
    Pen(o, {70, 110, 200});
    Brush(o, {200, 220, 250});
    o.Polygon(Both | Bytes, {{20, 20}, {20, 50}, {55, 70}, {90, 62}, {125, 95}, {160, 88}, {190, 118}, {190, 20}});
    Pen(o, {60, 60, 60});
    const Colour bars[] = {{230, 90, 70}, {250, 180, 50}, {90, 180, 90}, {70, 140, 220}, {150, 90, 200}};
    const int heights[] = {40, 65, 55, 90, 105};
    for (int i = 0; i < 5; ++i) {
        Brush(o, bars[i]);
        // Bars are 20 wide with gaps of 12, the last one covering x 158 to 178. The sums are
        // computed as int, and these values fit 16 bits, so the casts lose nothing.
        const uint16_t x = static_cast<uint16_t>(30 + 32 * i);
        o.Rectangle(Both, x, 20, static_cast<uint16_t>(x + 20), static_cast<uint16_t>(20 + heights[i]));
    }
    o.PenWidth(6);
    Pen(o, {40, 40, 40});
    o.Polygon(Line | Bytes, {{20, 140}, {20, 20}, {195, 20}});  // axes: pen only, an open line
    o.PenWidth(5);
    Pen(o, {200, 30, 30});
    // The points stand over the bar centres, x 40 + 32 * i, and 3 to 5 units above the bar tops:
    // the first bar ends at y 60 and its point is at 64. Changing heights means changing these
    // too.
    o.Polyline(Line | Nibbles, {{40, 64}, {72, 88}, {104, 80}, {136, 114}, {168, 130}});
    // An undefined operation code ends the graphic.
    o.Undefined(3, 0xAA, 0x55);
    // A black rectangle over the full 200 by 150 canvas, so a reader that carries on past the
    // undefined code blots out the chart.
    o.BrushColor(0, 0, 0).Rectangle(Fill, 0, 0, 200, 150);  // never drawn
    return kw::PlainRecord(o.bytes, 200, 150);
}

// ---- the tall library ----

kw::Bytes Tree()
{
    Ops o;
    Brush(o, {120, 170, 90});
    o.Path(Fill | Bytes, Ellipse(48, 10, 44, 8));
    o.PenWidth(40);
    Pen(o, {70, 45, 25});
    Brush(o, {120, 75, 40}).Rectangle(Both, 40, 6, 56, 34);
    Pen(o, {20, 80, 40});
    Brush(o, {40, 130, 60});
    // The tiers go bottom to top and overlap, y 30 to 78, 64 to 106 and 96 to 128, so each one
    // hides the tip of the tier below.
    o.Polygon(Both | Nibbles, {{8, 30}, {48, 78}, {88, 30}, {8, 30}});
    o.Polygon(Both | Nibbles, {{16, 64}, {48, 106}, {80, 64}, {16, 64}});
    o.Polygon(Both | Nibbles, {{26, 96}, {48, 128}, {70, 96}, {26, 96}});
    o.PenWidth(20);
    Pen(o, {150, 20, 20});
    Brush(o, {230, 40, 40});
    for (Point b : {Point{30, 42}, Point{62, 52}, Point{40, 80}, Point{60, 100}})
        o.Path(Both | Bytes, Ellipse(b.x, b.y, 4, 4));
    Pen(o, {200, 120, 0});
    Brush(o, {255, 210, 30});
    o.Polygon(Both | Bytes, Star(48, 132, 10, 4, 5)).End();
    return kw::PackedRecord(o.bytes, 96, 144, 6);
}

kw::Bytes Lighthouse()
{
    Ops o;
    Brush(o, {210, 235, 250}).Rectangle(Fill, 0, 0, 100, 160);
    // Beams: open filled shapes with brush only: filled, and no outline at all.
    Brush(o, {255, 245, 170});
    // The beams meet at the middle of the lamp room, which spans y 118 to 134 and is painted
    // later, covering the point where they join.
    o.Polygon(Fill | Absolute, {{50, 126}, {0, 150}, {0, 110}});
    o.Polygon(Fill | Absolute, {{50, 126}, {100, 150}, {100, 110}});
    Brush(o, {40, 90, 170}).Rectangle(Fill, 0, 0, 100, 24);
    o.PenWidth(30);
    Pen(o, {60, 60, 70});
    Brush(o, {120, 120, 130});
    PathBuilder rock;
    rock.Move({14, 18}).Curves({{Point{14, 34}, Point{30, 40}, Point{50, 40}}, {Point{70, 40}, Point{86, 34}, Point{86, 18}}}).Close();
    o.Path(Both | Absolute, rock);
    Brush(o, White);
    o.Polygon(Both | Absolute, {{32, 36}, {38, 112}, {62, 112}, {68, 36}, {32, 36}});
    Brush(o, {210, 40, 40});
    // The bands follow the taper of the tower, whose left edge moves from x 32 at y 36 to 38 at y
    // 112. At y 56 that is 33.6, rounded to 34, and at y 70 it is 34.7, rounded to 35. Reshaping
    // the tower means recomputing both bands.
    o.Polygon(Both | Absolute, {{34, 56}, {35, 70}, {65, 70}, {66, 56}, {34, 56}});
    o.Polygon(Both | Absolute, {{36, 86}, {37, 98}, {63, 98}, {64, 86}, {36, 86}});
    Brush(o, {50, 50, 60}).Rectangle(Both, 30, 112, 70, 118);
    Brush(o, {255, 230, 90}).Rectangle(Both, 38, 118, 62, 134);
    Brush(o, {180, 30, 30});
    o.Polygon(Both | Absolute, {{34, 134}, {50, 148}, {66, 134}, {34, 134}});
    // No end operation: the record's budget runs out instead.
    return kw::PlainRecord(o.bytes, 100, 160);
}

kw::Bytes Rocket()
{
    Ops o;
    Brush(o, {20, 20, 50}).Rectangle(Fill, 0, 0, 80, 160);
    Brush(o, White);
    for (Point s : {Point{10, 140}, Point{68, 120}, Point{14, 70}, Point{70, 40}, Point{30, 150}})
        o.Polygon(Fill | Nibbles, Star(s.x, s.y, 3, 1, 4));
    Brush(o, {255, 140, 0});
    PathBuilder flame;
    flame.Move({28, 34}).Curves({{Point{26, 20}, Point{36, 14}, Point{40, 2}}, {Point{44, 14}, Point{54, 20}, Point{52, 34}}}).Close();
    o.Path(Fill | Bytes, flame);
    o.PenWidth(30);
    Pen(o, {120, 20, 20});
    Brush(o, {220, 40, 40});
    // The fins mirror each other about x 40, so 12 pairs with 68. Their inner edges lie on the
    // sides of the body, x 26 and 54, and the body's outline is drawn over them afterwards.
    o.Polygon(Both | Bytes, {{26, 36}, {12, 22}, {14, 60}, {26, 70}, {26, 36}});
    o.Polygon(Both | Bytes, {{54, 36}, {68, 22}, {66, 60}, {54, 70}, {54, 36}});
    Pen(o, {90, 90, 110});
    Brush(o, {235, 235, 245});
    PathBuilder body;
    body.Move({26, 34})
        .Lines({{26, 90}})
        .Curves({{Point{26, 120}, Point{34, 140}, Point{40, 152}}, {Point{46, 140}, Point{54, 120}, Point{54, 90}}})
        .Lines({{54, 34}})
        .Close();
    o.Path(Both | Bytes, body);
    Pen(o, {60, 60, 80});
    Brush(o, {90, 170, 240});
    o.Path(Both | Bytes, Ellipse(40, 100, 8, 8)).End();
    return kw::PackedRecord(o.bytes, 80, 160, 12);
}

// ---- the wide library ----

kw::Bytes Car()
{
    Ops o;
    Brush(o, {90, 90, 95}).Rectangle(Fill, 0, 0, 200, 14);
    o.PenWidth(60);
    Pen(o, {110, 20, 20});
    Brush(o, {210, 40, 40});
    PathBuilder body;
    body.Move({14, 24})
        .Lines({{186, 24}, {188, 48}})
        .Curves({{Point{180, 56}, Point{160, 58}, Point{140, 58}}})
        .Lines({{122, 82}, {64, 82}, {46, 58}, {20, 56}})
        .Curves({{Point{10, 52}, Point{10, 32}, Point{14, 24}}})
        .Close();
    o.Path(Both | Absolute, body);
    Pen(o, {40, 60, 80});
    Brush(o, {170, 210, 240});
    o.Polygon(Both | Absolute, {{58, 58}, {70, 76}, {92, 76}, {92, 58}, {58, 58}});
    o.Polygon(Both | Absolute, {{100, 58}, {100, 76}, {118, 76}, {130, 58}, {100, 58}});
    Brush(o, {255, 230, 120});
    o.Path(Both | Absolute, Ellipse(180, 40, 4, 5));
    Pen(o, Black);
    for (int x : {52, 150}) {
        // Black has to be set again on every pass, since the hub below leaves the brush grey and
        // the second tyre would otherwise take that colour.
        Brush(o, Black);
        o.Path(Both | Absolute, Ellipse(x, 24, 16, 16));
        Brush(o, {190, 190, 200});
        o.Path(Both | Absolute, Ellipse(x, 24, 7, 7));
    }
    o.End();
    return kw::PlainRecord(o.bytes, 200, 100);
}

kw::Bytes Boat()
{
    Ops o;
    Brush(o, {255, 210, 60});
    o.Path(Fill | Bytes, Ellipse(168, 92, 14, 14));
    // Sea: an open filled path, filled, then outlined along its open edges only.
    o.PenWidth(50);
    Pen(o, {30, 80, 160});
    Brush(o, {70, 140, 220});
    PathBuilder sea;
    sea.Move({0, 0}).Lines({{0, 36}});
    std::vector<Curve> waves;
    // Five waves of 40 units span the full width of 200. The first is (10, 46), (30, 26), (40,
    // 36), a crest and then a trough. Each leaves and enters y 36 along the same slope, so the
    // joins show no kink.
    for (int x = 0; x < 200; x += 40)
        waves.push_back({Point{x + 10, 46}, Point{x + 30, 26}, Point{x + 40, 36}});
    sea.Curves(waves).Lines({{200, 0}});
    o.Path(Both | Bytes, sea);
    Pen(o, {70, 40, 20});
    Brush(o, {150, 90, 50});
    o.Polygon(Both | Bytes, {{50, 44}, {150, 44}, {136, 22}, {64, 22}, {50, 44}});
    Brush(o, {110, 70, 40}).Rectangle(Both, 98, 44, 102, 110);
    Pen(o, {120, 120, 130});
    Brush(o, White);
    o.Polygon(Both | Bytes, {{96, 50}, {96, 106}, {58, 50}, {96, 50}});
    o.Polygon(Both | Bytes, {{104, 50}, {104, 98}, {136, 50}, {104, 50}});
    Brush(o, {220, 40, 40});
    o.Polygon(Both | Nibbles, {{102, 110}, {114, 106}, {102, 102}, {102, 110}});
    // Gulls: open lines in nibble deltas.
    o.PenWidth(60);
    Pen(o, {60, 60, 60});
    // Each gull is symmetric about its dip at g: for (30, 90) the line is (21, 94), (25, 96), (30,
    // 90), (35, 96), (39, 94).
    for (Point g : {Point{30, 90}, Point{50, 100}, Point{140, 72}})
        o.Polyline(Line | Nibbles, {{g.x - 9, g.y + 4}, {g.x - 5, g.y + 6}, g, {g.x + 5, g.y + 6}, {g.x + 9, g.y + 4}});
    o.End();
    return kw::PackedRecord(o.bytes, 200, 120, 4, 3);
}

kw::Bytes Logo()
{
    Ops o;
    Brush(o, {25, 40, 90});
    PathBuilder panel;
    panel.Move({16, 4})
        .Lines({{224, 4}})
        .Curves({{Point{233, 4}, Point{236, 7}, Point{236, 16}}})
        .Lines({{236, 80}})
        .Curves({{Point{236, 89}, Point{233, 92}, Point{224, 92}}})
        .Lines({{16, 92}})
        .Curves({{Point{7, 92}, Point{4, 89}, Point{4, 80}}})
        .Lines({{4, 16}})
        .Curves({{Point{4, 7}, Point{7, 4}, Point{16, 4}}})
        .Close();
    o.Path(Fill | Bytes, panel);
    Brush(o, White);
    o.Polygon(Fill | Bytes, {{36, 18}, {36, 78}, {50, 78}, {50, 54}, {72, 78}, {90, 78}, {62, 48}, {92, 18},
                             {74, 18}, {50, 42}, {50, 18}, {36, 18}});
    // The ring: outer circle, a cut to the inner one, the inner one backwards. The alternate
    // fill leaves the hole open.
    PathBuilder ring;
    // The cut from x 160 to 148 is travelled twice, out by the line and back by Close, so it
    // encloses no area. The inner circle must start at (148, 48), where the cut ends.
    ring.Move({160, 48})
        .Curves(EllipseCurves(130, 48, 30, 30))
        .Lines({{148, 48}})
        .Curves(EllipseCurves(130, 48, 18, 18, true))
        .Close();
    o.Path(Fill | Bytes, ring);
    // This bar overlaps the ring and therefore needs its own operation: inside the ring's path the
    // alternate fill would turn the overlap into a hole.
    o.Polygon(Fill | Bytes, {{136, 36}, {160, 14}, {172, 24}, {148, 44}, {136, 36}});
    Brush(o, {250, 150, 30});
    PathBuilder swoosh;
    swoosh.Move({180, 20})
        .Curves({{Point{200, 40}, Point{214, 62}, Point{222, 82}}, {Point{206, 64}, Point{196, 46}, Point{180, 20}}})
        .Close();
    o.Path(Fill | Bytes, swoosh);

    // The last operations are stored plainly after the packed ones.
    Ops tail;
    // The second builder takes over the state held in current, so it goes on from where o stopped.
    // Copy it after the last call on o and before the first on tail.
    tail.current = o.current;
    tail.PenWidth(90);
    Pen(tail, {250, 150, 30});
    // Only the tail carries End; one at the close of o would finish the graphic before this line
    // is reached. The pen is first set here because everything in o is fill only.
    tail.Polyline(Line | Bytes, {{180, 12}, {228, 12}}).End();
    // The record is filled in by hand because it needs two runs of operations, while the helper
    // calls above are each given one.
    kw::Record r;
    r.header.width = 240;
    r.header.height = 96;
    r.header.lengthBits = 8;
    r.ops = o.bytes;
    r.packed = true;
    r.continuation = tail.bytes;
    return r.Build();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvara-mksample OUT\n");
        return 2;
    }
    const std::string out = argv[1];
    // "samples/demo.kqlib" gives "samples/demo", hence "samples/demo-tall.kqlib". A name without
    // the suffix is kept whole, and so is a bare ".kqlib", which the length test stops from
    // becoming an empty stem. The match is case-sensitive.
    const std::string stem = out.size() > 6 && out.ends_with(".kqlib") ? out.substr(0, out.size() - 6) : out;
    try {
        kw::Library square("KQA", "Kelvara demo");
        square.Add("House", House()).Add("Sun", Sun()).Add("Flower", Flower()).Add("Star", StarGraphic());
        square.Add("Heart", Heart()).Add("Chart", Chart());
        // Each library is written before the next is built, so a later failure exits with 1 but
        // leaves the files already written on disk.
        kw::WriteWholeFile(out, square.Build());

        kw::Library tall("KQB", "Kelvara demo, tall");
        tall.Add("Tree", Tree()).Add("Lighthouse", Lighthouse()).Add("Rocket", Rocket());
        kw::WriteWholeFile(stem + "-tall.kqlib", tall.Build());

        kw::Library wide("KQC", "Kelvara demo, wide");
        wide.Add("Car", Car()).Add("Boat", Boat()).Add("Logo", Logo());
        kw::WriteWholeFile(stem + "-wide.kqlib", wide.Build());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelvara-mksample: %s\n", e.what());
        return 1;
    }
    return 0;
}
