#include "render/path_bounds.h"

#include "library/bounds.h"

namespace {

// The longest list OpPolyline and OpPolygon can ask for: a 16-bit count.
constexpr int32_t LongestPointList = 65535;

// The fewest bytes ReadPoint consumes in each encoding: a byte-delta pair, an absolute pair, a
// nibble byte (one whose nibble is 15 repeats the point and still costs its byte). Encoding 3
// reads nothing: its first point fails.
int64_t LeastBytesPerPoint(uint8_t style)
{
    switch (style & StyleEncoding) {
    case 0x00:
        return 2;
    case 0x04:
        return 4;
    case 0x08:
        return 1;
    default:
        return -1;
    }
}

}  // namespace

int32_t PathPointsToHold(const LibraryReader &r, int32_t count, int32_t length, uint8_t style)
{
    if (count <= LongestPointList)
        return count;
    // The walk of DrawPath, counting instead of reading: "M" reads one point, "L" k reads k, and
    // "B" k reads three control points per segment and appends 16.
    int64_t reads = 0, points = 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = r.pathCommands[i];
        if (c == 'M') {
            reads += 1;
            points += 1;
        } else if (c == 'L') {
            const int64_t k = r.pathCommands[++i];
            reads += k;
            points += k;
        } else if (c == 'B') {
            const int64_t k = r.pathCommands[++i];
            reads += 3 * k;
            points += 16 * k;
        } else if (c != 'C') {
            break;  // the end of the string, or an unknown command that ends the graphic
        }
    }
    if (reads > 0) {
        const int64_t least = LeastBytesPerPoint(style);
        if (least < 0 || reads * least > MostBytesLeft(r))
            throw FilterError(BadFileData);
    }
    return static_cast<int32_t>(points);
}
