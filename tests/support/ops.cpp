/*
 * Encodes points, path command strings and whole operation streams into the bytes of test
 * libraries. PointSize chooses the form of a point and the byte and nibble encoders follow its
 * answer, so a change to one must be made in the other. Encoders move the current point to their
 * target, and Ops keeps it between shapes, so operations must be added in stream order.
 * PathBuilder only gathers commands and points; its points are encoded when Ops::Path is called.
 */
#include <stdexcept>

#include "writer.h"

namespace kw {

static bool FitsS8(int64_t v) { return v >= -128 && v <= 127; }
static bool FitsS16(int64_t v) { return v >= -32768 && v <= 32767; }

// The filter subtracts every delta from the current point: delta = current - target.
static int64_t Delta(int32_t from, int32_t to) { return static_cast<int64_t>(from) - to; }

static void PutAbsolute(Bytes &out, Point target)
{
    // Both coordinates are checked before either is written, but the byte and nibble encoders have
    // put their escape byte by then, so the buffer is of no use after the exception.
    if (!FitsS16(target.x) || !FitsS16(target.y))
        throw std::out_of_range("point outside the signed 16-bit range");
    PutS16(out, target.x);
    PutS16(out, target.y);
}

// Gives the bytes needed for the target, or 0 when the encoding cannot hold it. From (10, 10) to
// (5, 12) the delta is (5, -2): 1 byte as nibbles, 2 as bytes, 4 as absolute.
size_t PointSize(uint8_t encoding, Point current, Point target)
{
    int64_t dx = Delta(current.x, target.x), dy = Delta(current.y, target.y);
    bool absolute = FitsS16(target.x) && FitsS16(target.y);
    switch (encoding & 0x0C) {
    case EncBytes:
        // A first byte of 0x80 is the absolute escape, so dx = -128 needs the long form.
        if (FitsS8(dx) && dx != -128 && FitsS8(dy))
            return 2;
        return absolute ? 5 : 0;
    case EncAbsolute:
        return absolute ? 4 : 0;
    case EncNibbles:
        // Adding 7 turns -7..7 into 0..14, so a one-byte point is at most 0xEE and cannot be
        // mistaken for the escapes 0xF0 and 0xFF.
        if (dx >= -7 && dx <= 7 && dy >= -7 && dy <= 7)
            return 1;
        // Here dx = -128 needs no exception, because the deltas follow an escape byte of their
        // own.
        if (FitsS8(dx) && FitsS8(dy))
            return 3;
        return absolute ? 5 : 0;
    default:
        return 0;
    }
}

void EncodeBytePoint(Bytes &out, Point &current, Point target)
{
    if (PointSize(EncBytes, current, target) == 2) {
        PutU8(out, static_cast<uint32_t>(Delta(current.x, target.x)));
        PutU8(out, static_cast<uint32_t>(Delta(current.y, target.y)));
    } else {
        // A target for which PointSize gave 0 comes here too, and PutAbsolute then throws.
        PutU8(out, 0x80);
        PutAbsolute(out, target);
    }
    current = target;
}

void EncodeAbsolutePoint(Bytes &out, Point &current, Point target)
{
    PutAbsolute(out, target);
    current = target;
}

void EncodeNibblePoint(Bytes &out, Point &current, Point target)
{
    int64_t dx = Delta(current.x, target.x), dy = Delta(current.y, target.y);
    switch (PointSize(EncNibbles, current, target)) {
    case 1:
        // A delta of (5, -2) becomes 12 and 5, stored as 0xC5.
        PutU8(out, static_cast<uint32_t>(((dx + 7) << 4) | (dy + 7)));
        break;
    case 3:
        PutU8(out, 0xFF);
        PutU8(out, static_cast<uint32_t>(dx));
        PutU8(out, static_cast<uint32_t>(dy));
        break;
    default:
        PutU8(out, 0xF0);
        PutAbsolute(out, target);
        break;
    }
    current = target;
}

void EncodePoint(Bytes &out, Point &current, Point target, uint8_t style)
{
    switch (style & 0x0C) {
    case EncBytes: EncodeBytePoint(out, current, target); break;
    case EncAbsolute: EncodeAbsolutePoint(out, current, target); break;
    case EncNibbles: EncodeNibblePoint(out, current, target); break;
    default: throw std::invalid_argument("point encoding 3 cannot be written");
    }
}

// Adds up the whole list in each encoding, stepping a copy of the current point. On a tie the
// earlier of nibbles, bytes and absolute wins, so an empty list gives nibbles. If a point fits no
// encoding, each total is SIZE_MAX and the result stays EncAbsolute, whose encoder then throws.
uint8_t ShortestEncoding(Point current, const std::vector<Point> &points)
{
    uint8_t best = EncAbsolute;
    size_t bestSize = SIZE_MAX;
    for (uint8_t enc : {EncNibbles, EncBytes, EncAbsolute}) {
        size_t total = 0;
        Point at = current;
        for (Point p : points) {
            size_t n = PointSize(enc, at, p);
            if (n == 0) {
                total = SIZE_MAX;
                break;
            }
            total += n;
            at = p;
        }
        if (total < bestSize) {
            best = enc;
            bestSize = total;
        }
    }
    return best;
}

// ---- path command strings ----

PathBuilder &PathBuilder::Move(Point p)
{
    commands.push_back('M');
    points.push_back(p);
    return *this;
}

PathBuilder &PathBuilder::Lines(const std::vector<Point> &to)
{
    // The count is a single byte, so long lists are split: 300 points become 'L' 255 and 'L' 45.
    // An empty list writes no command.
    for (size_t i = 0; i < to.size(); i += 255) {
        size_t k = std::min<size_t>(255, to.size() - i);
        commands.push_back('L');
        commands.push_back(static_cast<uint8_t>(k));
        points.insert(points.end(), to.begin() + static_cast<std::ptrdiff_t>(i),
                      to.begin() + static_cast<std::ptrdiff_t>(i + k));
    }
    return *this;
}

PathBuilder &PathBuilder::Curves(const std::vector<std::array<Point, 3>> &c)
{
    for (size_t i = 0; i < c.size(); i += 255) {
        size_t k = std::min<size_t>(255, c.size() - i);
        commands.push_back('B');
        // The count is of curves, not points: k curves add 3k points.
        commands.push_back(static_cast<uint8_t>(k));
        for (size_t j = i; j < i + k; ++j)
            points.insert(points.end(), c[j].begin(), c[j].end());
    }
    return *this;
}

PathBuilder &PathBuilder::Close()
{
    commands.push_back('C');
    return *this;
}

PathBuilder &PathBuilder::Raw(const Bytes &bytes)
{
    // Adds commands only; any points they use must be added separately.
    PutBytes(commands, bytes);
    return *this;
}

// ---- operation streams ----

Ops &Ops::End()
{
    PutU8(bytes, OpEnd);
    return *this;
}

Ops &Ops::Points(uint8_t style, const std::vector<Point> &points)
{
    for (Point p : points)
        EncodePoint(bytes, current, p, style);
    return *this;
}

// Writes the count as given, without comparing it with the points, so a stream can announce points
// it does not hold.
Ops &Ops::PointList(uint8_t code, uint8_t style, uint16_t count, const std::vector<Point> &points)
{
    PutU8(bytes, code);
    PutU8(bytes, style);
    PutU16(bytes, count);
    return Points(style, points);
}

Ops &Ops::Polyline(uint8_t style, const std::vector<Point> &points)
{
    return PointList(OpPolyline, style, static_cast<uint16_t>(points.size()), points);
}

Ops &Ops::Polygon(uint8_t style, const std::vector<Point> &points)
{
    return PointList(OpPolygon, style, static_cast<uint16_t>(points.size()), points);
}

Ops &Ops::Rectangle(uint8_t style, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2)
{
    PutU8(bytes, OpRectangle);
    PutU8(bytes, style);
    PutU16(bytes, x1);
    PutU16(bytes, y1);
    PutU16(bytes, x2);
    PutU16(bytes, y2);
    // The second corner becomes the current point, so the deltas of the next shape start from
    // there.
    current = Point{x2, y2};
    return *this;
}

Ops &Ops::PathRaw(uint8_t style, const Bytes &commands, const std::vector<Point> &points,
                  std::optional<uint16_t> length, uint16_t ignoredWord)
{
    PutU8(bytes, OpPath);
    PutU8(bytes, style);
    // A given length replaces the real size, which lets a stream state a false one.
    PutU16(bytes, length ? *length : static_cast<uint16_t>(commands.size()));
    PutU16(bytes, ignoredWord);
    PutBytes(bytes, commands);
    return Points(style, points);
}

Ops &Ops::Path(uint8_t style, const PathBuilder &path, uint16_t ignoredWord)
{
    // Works on a copy, so the builder can be used again without gaining a second closing 0. That 0
    // counts in the length PathRaw writes.
    Bytes commands = path.commands;
    commands.push_back(0);
    return PathRaw(style, commands, path.points, {}, ignoredWord);
}

Ops &Ops::PenWidth(uint8_t width)
{
    PutU8(bytes, OpPenWidth);
    PutU8(bytes, width);
    return *this;
}

Ops &Ops::BrushColor(uint8_t r, uint8_t g, uint8_t b)
{
    PutBytes(bytes, Bytes{OpBrushColor, r, g, b});
    return *this;
}

Ops &Ops::PenColor(uint8_t r, uint8_t g, uint8_t b)
{
    PutBytes(bytes, Bytes{OpPenColor, r, g, b});
    return *this;
}

Ops &Ops::SkipByte(uint8_t value)
{
    PutBytes(bytes, Bytes{OpSkipByte, value});
    return *this;
}

Ops &Ops::Undefined(uint8_t code, uint8_t a, uint8_t b)
{
    PutBytes(bytes, Bytes{code, a, b});
    return *this;
}

Ops &Ops::Raw(const Bytes &raw)
{
    // The current point stays where it was, even if these bytes hold points.
    PutBytes(bytes, raw);
    return *this;
}

uint8_t Ops::Shortest(uint8_t style, const std::vector<Point> &points) const
{
    // Replaces only the encoding bits of the style. The choice depends on the current point, so
    // ask just before adding the shape.
    return static_cast<uint8_t>((style & ~0x0C) | ShortestEncoding(current, points));
}

}  // namespace kw
