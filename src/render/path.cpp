#include "library/reader.h"
#include "render/axis_scale.h"
#include "render/path_bounds.h"
#include "common/wrapping.h"

namespace {

constexpr uint8_t CommandEnd = 0x00;
constexpr uint8_t CommandMove = 'M';
constexpr uint8_t CommandLines = 'L';
constexpr uint8_t CommandCurves = 'B';
constexpr uint8_t CommandClose = 'C';

constexpr int32_t CurveSteps = 16;  // CubicSteps takes these steps

}  // namespace

// Checks the command string and counts the points it will append, so that the point list is
// sized once. "M" may only lead, "C" may only stand second to last, and the first zero command
// byte must be the last byte. Unknown command bytes pass here; drawing stops at them.
int32_t LibraryReader::CountPathPoints(int32_t pointsPerCurve, int32_t length) const
{
    int32_t count = 0;
    int32_t i = 0;
    for (; i < length; ++i) {
        const uint8_t c = pathCommands[i];
        if (c == CommandEnd)
            break;
        if (c == CommandCurves) {
            if (++i >= length)
                throw FilterError(BadFileData);
            count = WrapAdd(count, WrapMul(pathCommands[i], pointsPerCurve));
        } else if (c == CommandClose) {
            if (length - i != 2)
                throw FilterError(BadFileData);
        } else if (c == CommandLines) {
            if (++i >= length)
                throw FilterError(BadFileData);
            count = WrapAdd(count, pathCommands[i]);
        } else if (c == CommandMove) {
            if (i != 0)
                throw FilterError(BadFileData);
            count = WrapAdd(count, 1);
        }
    }
    if (length - i != 1)
        throw FilterError(BadFileData);
    return count;
}

// One path operation, after its code byte. Returns false when an unknown command byte ends the
// whole graphic. The list and the command buffer stay for the next shape.
bool LibraryReader::DrawPath(int32_t &x, int32_t &y)
{
    const uint8_t style = ReadU8();
    const uint16_t length = ReadU16();
    ReadU16();
    SelectStyle(style);
    AllocatePathCommands(length);
    ReadBytes(pathCommands, length);
    const int32_t n = CountPathPoints(CurveSteps, length);
    bool closed = false;
    AllocatePoints(PathPointsToHold(*this, n, length, style));

    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = pathCommands[i];
        if (c == CommandEnd)
            break;
        if (c == CommandMove) {
            ReadPoint(x, y, style);
            AppendScaledPoint(x, y);
        } else if (c == CommandLines) {
            ReadScaledPoints(x, y, style, pathCommands[++i]);
        } else if (c == CommandCurves) {
            for (int32_t k = pathCommands[++i]; k > 0; --k)
                DrawCurveSegment(x, y, style);
        } else if (c == CommandClose) {
            closed = true;
        } else {
            return false;
        }
    }

    if (closed)
        EmitPolygon();
    else
        EmitPointList(style);
    return true;
}

// One cubic segment from the current point through three decoded control points, flattened
// into 16 points. The start is not appended: it already ends the list, or is no part of it.
void LibraryReader::DrawCurveSegment(int32_t &x, int32_t &y, uint8_t style)
{
    const int32_t x0 = x, y0 = y;
    POINT control[3];
    ReadControlPoints(x, y, style, control);
    const int32_t x1 = control[0].x, y1 = control[0].y;
    const int32_t x2 = control[1].x, y2 = control[1].y;
    const int32_t x3 = x, y3 = y;

    const AxisScale sx = XScale(*this), sy = YScale(*this);
    CubicCoefficients cx, cy;
    cx.InitCubic(CurveSteps, sx.Coordinate(x0), sx.Coordinate(x1), sx.Coordinate(x2), sx.Coordinate(x3));
    cy.InitCubic(CurveSteps, sy.Coordinate(y0), sy.Coordinate(y1), sy.Coordinate(y2), sy.Coordinate(y3));
    CubicSteps stepX(cx), stepY(cy);
    if (pointCapacity - pointCount < CurveSteps) {  // the list fills up inside: fails where it does
        for (int32_t t = 1; t < CurveSteps; ++t)
            AppendPoint(sx.Clamp(stepX.Next()), sy.Clamp(stepY.Next()));
        AppendPoint(sx(x3), sy(y3));
        return;
    }
    POINT *out = points + pointCount;
    for (int32_t t = 1; t < CurveSteps; ++t, ++out) {
        out->x = sx.Clamp(stepX.Next());
        out->y = sy.Clamp(stepY.Next());
    }
    out->x = sx(x3);
    out->y = sy(y3);
    pointCount += CurveSteps;
}
