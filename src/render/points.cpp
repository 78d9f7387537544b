#include <bit>
#include <cstring>

#include "library/reader.h"
#include "render/axis_scale.h"
#include "common/wrapping.h"

// A nibble of 0 to 14 stands for a delta of -7 to +7; 15 is an escape and never gets here.
int32_t NibbleDelta(uint32_t n)
{
    return static_cast<int32_t>(n & 15) - 7;
}

// Decodes one point into the current point (x, y); relative forms subtract their delta from it.
void LibraryReader::ReadPoint(int32_t &x, int32_t &y, uint8_t style)
{
    switch (style & StyleEncoding) {
    case 0x00:
        ReadBytePoint(x, y);
        break;
    case 0x04:
        ReadAbsolutePoint(x, y);
        break;
    case 0x08:
        ReadNibblePoint(x, y);
        break;
    default:
        throw FilterError(BadFileData);
    }
}

// Byte deltas; a first byte of 0x80 escapes to an absolute 16-bit pair.
void LibraryReader::ReadBytePoint(int32_t &x, int32_t &y)
{
    const int8_t dx = ReadS8();
    if (static_cast<uint8_t>(dx) == 0x80) {
        ReadAbsolutePoint(x, y);
        return;
    }
    x = WrapSub(x, dx);
    y = WrapSub(y, ReadS8());
}

void LibraryReader::ReadAbsolutePoint(int32_t &x, int32_t &y)
{
    x = ReadS16();
    y = ReadS16();
}

// One byte: high nibble for x, low nibble for y. 0xF0 escapes to an absolute pair, 0xFF to byte
// deltas, and any other byte with a nibble of 15 repeats the previous point.
void LibraryReader::ReadNibblePoint(int32_t &x, int32_t &y)
{
    const uint8_t b = ReadU8();
    if (b == 0xF0) {
        ReadAbsolutePoint(x, y);
        return;
    }
    if (b == 0xFF) {
        x = WrapSub(x, ReadS8());
        y = WrapSub(y, ReadS8());
        return;
    }
    if ((b >> 4) == 15 || (b & 15) == 15)
        return;
    x = WrapSub(x, NibbleDelta(b >> 4));
    y = WrapSub(y, NibbleDelta(b & 15));
}

void LibraryReader::AppendScaledPoint(int32_t x, int32_t y)
{
    AppendPoint(ScaledX(x), ScaledY(y));
}

namespace {

// The longest point of any encoding: an escape byte and an absolute pair.
constexpr int32_t MostPointBytes = 5;

int32_t S8At(const uint8_t *p) { return static_cast<int8_t>(p[0]); }
int32_t S16At(const uint8_t *p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// The decoders above, on bytes in memory of which at most MostPointBytes are read; each
// returns the bytes its point took.
template <uint8_t Encoding>
int32_t DecodePoint(const uint8_t *p, int32_t &x, int32_t &y)
{
    if constexpr (Encoding == 0x04) {
        x = S16At(p);
        y = S16At(p + 2);
        return 4;
    } else if constexpr (Encoding == 0x00) {
        if (p[0] == 0x80) {
            x = S16At(p + 1);
            y = S16At(p + 3);
            return 5;
        }
        x = WrapSub(x, S8At(p));
        y = WrapSub(y, S8At(p + 1));
        return 2;
    } else {
        const uint8_t b = p[0];
        if ((b & 15) != 15 && (b >> 4) != 15) {  // the common case first
            x = WrapSub(x, NibbleDelta(b >> 4));
            y = WrapSub(y, NibbleDelta(b & 15));
            return 1;
        }
        if (b == 0xF0) {
            x = S16At(p + 1);
            y = S16At(p + 3);
            return 5;
        }
        if (b == 0xFF) {
            x = WrapSub(x, S8At(p + 1));
            y = WrapSub(y, S8At(p + 2));
            return 3;
        }
        return 1;
    }
}

// Where the bulk decoder stores its points: the shape's list, or a metafile record's points as
// the record holds them (the low 16 bits of x, then of y, least significant byte first).
struct ToList {
    POINT *list;
    void Put(int32_t i, int32_t x, int32_t y) const { list[i] = {x, y}; }
};

struct ToRecord {
    uint8_t *record;
    void Put(int32_t i, int32_t x, int32_t y) const
    {
        const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
        if constexpr (std::endian::native == std::endian::little) {
            const uint16_t words[2] = {static_cast<uint16_t>(ux), static_cast<uint16_t>(uy)};
            std::memcpy(record + 4 * i, words, 4);
        } else {
            uint8_t *at = record + 4 * i;
            at[0] = static_cast<uint8_t>(ux);
            at[1] = static_cast<uint8_t>(ux >> 8);
            at[2] = static_cast<uint8_t>(uy);
            at[3] = static_cast<uint8_t>(uy >> 8);
        }
    }
};

// Decodes, scales and stores points while the bytes in place hold a whole point of any
// form; returns how many.
template <uint8_t Encoding, class Out>
int32_t DecodeInPlace(LibraryReader &r, int32_t &x, int32_t &y, int32_t n, const AxisScale &sx, const AxisScale &sy,
                      Out out)
{
    int32_t available = 0;
    const uint8_t *p = r.BytesInPlace(available);
    const int32_t last = available - MostPointBytes;  // the last offset a point may start at
    const int32_t first = r.pointCount;
    int32_t cx = x, cy = y;  // in registers: the stores into the list could alias x and y
    int32_t used = 0, done = 0;
    for (; done < n && used <= last; ++done) {
        used += DecodePoint<Encoding>(p + used, cx, cy);
        out.Put(first + done, sx(cx), sy(cy));
    }
    x = cx;
    y = cy;
    r.pointCount += done;
    r.TakeInPlace(used);
    return done;
}

// n points of the style's encoding decoded, scaled and stored, as n rounds of ReadPoint and
// AppendScaledPoint would: the same points, bytes, budget and errors. Where a whole point is in
// place they are done in one pass; the rest, at the ends of the window, of the read-ahead
// buffer and of the budget, and past the list's capacity, take the reads of one point each.
template <class Out>
void ReadScaledPointsInto(LibraryReader &r, int32_t &x, int32_t &y, uint8_t style, int32_t n, Out out)
{
    const AxisScale sx = XScale(r), sy = YScale(r);
    const uint8_t encoding = style & StyleEncoding;
    while (n > 0) {
        const int32_t room = r.pointCapacity - r.pointCount;
        const int32_t bulk = n < room ? n : room;
        int32_t done = 0;
        if (encoding == 0x00)
            done = DecodeInPlace<0x00>(r, x, y, bulk, sx, sy, out);
        else if (encoding == 0x04)
            done = DecodeInPlace<0x04>(r, x, y, bulk, sx, sy, out);
        else if (encoding == 0x08)
            done = DecodeInPlace<0x08>(r, x, y, bulk, sx, sy, out);
        n -= done;
        if (n > 0) {
            r.ReadPoint(x, y, style);
            if (r.pointCount >= r.pointCapacity)
                throw FilterError(BadFileData);  // as AppendPoint
            out.Put(r.pointCount++, r.ScaledX(x), r.ScaledY(y));
            --n;
        }
    }
}

// Decodes count points into `out` where the bytes in place hold them all at their longest;
// false, with nothing taken, where they may not.
template <uint8_t Encoding>
bool DecodeAllInPlace(LibraryReader &r, int32_t &x, int32_t &y, POINT *out, int32_t count)
{
    int32_t available = 0;
    const uint8_t *p = r.BytesInPlace(available);
    if (available < count * MostPointBytes)
        return false;
    int32_t cx = x, cy = y, used = 0;
    for (int32_t i = 0; i < count; ++i) {
        used += DecodePoint<Encoding>(p + used, cx, cy);
        out[i].x = cx;
        out[i].y = cy;
    }
    x = cx;
    y = cy;
    r.TakeInPlace(used);
    return true;
}

}  // namespace

// A curve segment's three control points, unscaled, as three rounds of ReadPoint would read them.
void LibraryReader::ReadControlPoints(int32_t &x, int32_t &y, uint8_t style, POINT (&control)[3])
{
    const uint8_t encoding = style & StyleEncoding;
    if ((encoding == 0x00 && DecodeAllInPlace<0x00>(*this, x, y, control, 3)) ||
        (encoding == 0x04 && DecodeAllInPlace<0x04>(*this, x, y, control, 3)) ||
        (encoding == 0x08 && DecodeAllInPlace<0x08>(*this, x, y, control, 3)))
        return;
    for (POINT &point : control) {
        ReadPoint(x, y, style);
        point = {x, y};
    }
}

void LibraryReader::ReadScaledPoints(int32_t &x, int32_t &y, uint8_t style, int32_t n)
{
    ReadScaledPointsInto(*this, x, y, style, n, ToList{points});
}

void LibraryReader::ReadScaledPointsToRecord(int32_t &x, int32_t &y, uint8_t style, int32_t n, uint8_t *record)
{
    ReadScaledPointsInto(*this, x, y, style, n, ToRecord{record});
}
