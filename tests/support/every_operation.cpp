/*
 * Builds the whole stream through one Ops, whose current point carries over from shape to shape,
 * so moving a shape changes the deltas encoded after it.
 */
#include "every_operation.h"

namespace kw {

namespace {
constexpr uint8_t Brush = 0x01, Pen = 0x02;  // the style byte's fill and outline bits
}  // namespace

Bytes EveryOperation(uint8_t encoding)
{
    Ops ops;
    ops.PenWidth(2).PenColor(200, 10, 10).BrushColor(10, 200, 10).SkipByte(7);
    ops.Rectangle(Brush | Pen, 3, 4, 40, 30);
    ops.Polyline(Brush | encoding, {{1, 1}, {20, 5}, {18, 30}});
    ops.Polygon(Brush | Pen | encoding, {{5, 5}, {60, 5}, {30, 50}, {5, 5}});
    ops.Polygon(Brush | Pen | encoding, {{10, 10}, {50, 12}, {40, 40}});
    ops.Polygon(Pen | encoding, {{2, 2}, {2, 2}});
    PathBuilder closed;
    closed.Move({10, 10}).Lines({{30, 10}, {30, 20}}).Curves({{{{40, 30}, {20, 50}, {10, 20}}}}).Close();
    ops.Path(Brush | Pen | encoding, closed);
    PathBuilder open;
    open.Curves({{{{5, 60}, {60, 60}, {70, 5}}}}).Lines({{0, 0}});
    ops.Path(Brush | encoding, open);
    // The step from (-5, 80) to (1000, -1000) is too long for one-byte deltas, so the byte and
    // nibble encodings both use their absolute escape here.
    ops.Polyline(Pen | encoding, {{0, 0}, {70, 70}, {-5, 80}, {1000, -1000}});
    return ops.End().bytes;
}

}  // namespace kw
