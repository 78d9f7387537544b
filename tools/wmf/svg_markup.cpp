/*
 * Writes the pieces of an SVG document: its start and end, the elements that map a logical window
 * onto the bounds, and one element for each shape. Most pieces are appended to an SvgText; points
 * and inch values are formatted straight into room taken with Reserve, and Commit is then given
 * the end of what was written. PutSvgMappingStart and PutSvgMappingEnd must be given the same
 * window and bounds, because the end works out from them which tags were opened.
 */
#include "svg_markup.h"

#include <charconv>

#include "placeable.h"

namespace {

// How one axis of the window lands on the bounds: the flip, the shift that goes with it, and
// the range of logical values it covers (the nested viewBox).
struct AxisMapping {
    int64_t scale, shift, low, size;
};

// `ext` must not be 0, which would give an empty range. A positive extent needs no change; a
// negative one mirrors the axis within its own range. With org 100 and ext -100 the result is
// scale -1, shift 100, low 0, size 100, so logical 100 lands on 0 and logical 0 on 100.
AxisMapping MapAxis(int32_t org, int32_t ext)
{
    if (ext > 0)
        return AxisMapping{1, 0, org, ext};
    return AxisMapping{-1, 2 * int64_t(org) + ext, int64_t(org) + ext, -int64_t(ext)};
}

// True when the covered range already equals the bounds, so no nested viewBox is needed. A flipped
// axis can qualify too, as its flip is done by the group's matrix.
bool WindowIsBounds(const AxisMapping &x, const AxisMapping &y, int32_t right, int32_t bottom)
{
    return x.low == 0 && y.low == 0 && x.size == right && y.size == bottom;
}

constexpr size_t MaxInches = 16;  // "-994205.2347" and room to spare

// The number of inches into `text`, which holds MaxInches; its end.
char *InchesInto(char *text, int32_t units)
{
    // Rounds to four decimals, for units that are not negative: 100 units give 463, written as
    // 0.0463, and 1080 give 5000, written as 0.5.
    const int64_t tenThousandths = (int64_t(units) * 10000 + PictureUnitsPerInch / 2) / PictureUnitsPerInch;
    char *end = std::to_chars(text, text + MaxInches, tenThousandths / 10000).ptr;
    int64_t fraction = tenThousandths % 10000;
    if (fraction == 0)
        return end;
    *end = '.';
    // Filled from the last digit back, always four places, so that 463 keeps its leading zero.
    for (int i = 4; i > 0; --i, fraction /= 10)
        end[i] = static_cast<char>('0' + fraction % 10);
    end += 5;
    // Stops before the point, because a fraction of 0 has already returned.
    while (end[-1] == '0')
        --end;
    return end;
}

void PutInches(SvgText &out, int32_t units) { out.Commit(InchesInto(out.Reserve(MaxInches), units)); }

}  // namespace

std::string InchesNumber(int32_t units)
{
    char text[MaxInches];
    return std::string(text, InchesInto(text, units));
}

std::string SvgInches(int32_t units) { return InchesNumber(units) + "in"; }

void PutSvgTitle(SvgText &out, std::string_view title)
{
    out.Put("<title>");
    // These escapes are enough for element content, but not for an attribute, where quotes matter
    // too. Other bytes, UTF-8 sequences included, pass through as they are.
    for (const char c : title) {
        switch (c) {
        case '&': out.Put("&amp;"); break;
        case '<': out.Put("&lt;"); break;
        case '>': out.Put("&gt;"); break;
        default: out.Put(c);
        }
    }
    out.Put("</title>\n");
}

void PutSvgDocumentStart(SvgText &out, int32_t right, int32_t bottom, bool hairlines, std::string_view title)
{
    out.Put("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    PutInches(out, right);
    out.Put("in\" height=\"");
    PutInches(out, bottom);
    out.Put("in\" viewBox=\"0 0 ");
    out.Number(right);
    out.Put(' ');
    out.Number(bottom);
    out.Put("\">\n");
    if (!title.empty())
        PutSvgTitle(out, title);
    if (hairlines)
        out.Put(SvgHairlineStyle());
}

std::string SvgHairlineStyle()
{
    return "<style>@supports (vector-effect:non-scaling-stroke){.hairline{stroke-width:1px;"
           "vector-effect:non-scaling-stroke}}</style>\n";
}

std::string SvgDocumentEnd() { return "</svg>\n"; }

void PutSvgMappingStart(SvgText &out, const MetaWindow &window, int32_t right, int32_t bottom)
{
    if (!window.hasExtent) {
        if (window.orgX == 0 && window.orgY == 0)
            return;
        out.Put("<g transform=\"translate(");
        // Widened before negating, since the lowest int32_t has no positive counterpart.
        out.Number(-int64_t(window.orgX));
        out.Put(' ');
        out.Number(-int64_t(window.orgY));
        out.Put(")\">\n");
        return;
    }
    const AxisMapping x = MapAxis(window.orgX, window.extX);
    const AxisMapping y = MapAxis(window.orgY, window.extY);
    // The nested svg stretches the window onto the bounds, each axis on its own, hence
    // preserveAspectRatio none. It is opened outside the group, so the end closes the group first.
    if (!WindowIsBounds(x, y, right, bottom)) {
        out.Put("<svg x=\"0\" y=\"0\" width=\"");
        out.Number(right);
        out.Put("\" height=\"");
        out.Number(bottom);
        out.Put("\" viewBox=\"");
        for (const int64_t v : {x.low, y.low, x.size}) {
            out.Number(v);
            out.Put(' ');
        }
        out.Number(y.size);
        out.Put("\" preserveAspectRatio=\"none\">\n");
    }
    out.Put("<g transform=\"matrix(");
    // SVG's matrix(a b c d e f) gives x' = ax + cy + e and y' = bx + dy + f; with b and c 0 the
    // axes stay independent.
    for (const int64_t v : {x.scale, int64_t(0), int64_t(0), y.scale, x.shift}) {
        out.Number(v);
        out.Put(' ');
    }
    out.Number(y.shift);
    out.Put(")\">\n");
}

void PutSvgMappingEnd(SvgText &out, const MetaWindow &window, int32_t right, int32_t bottom)
{
    // Has to mirror the conditions of PutSvgMappingStart: no extent and a zero origin opened
    // nothing, so nothing is closed.
    if (!window.hasExtent) {
        if (window.orgX != 0 || window.orgY != 0)
            out.Put("</g>\n");
        return;
    }
    const AxisMapping x = MapAxis(window.orgX, window.extX);
    const AxisMapping y = MapAxis(window.orgY, window.extY);
    out.Put(WindowIsBounds(x, y, right, bottom) ? "</g>\n" : "</g>\n</svg>\n");
}

void PutSvgShape(SvgText &out, bool polygon, const std::vector<MetaPoint> &points, const MetaPen &stroke,
                 const MetaBrush &fill, bool evenOdd)
{
    out.Put(polygon ? std::string_view("<polygon points=\"") : std::string_view("<polyline points=\""));
    constexpr size_t MaxPoint = 1 + 11 + 1 + 11;  // " -2147483648,-2147483648"
    for (size_t i = 0; i < points.size(); ++i) {
        char *at = out.Reserve(MaxPoint);
        if (i != 0)
            *at++ = ' ';
        at = std::to_chars(at, at + 11, points[i].x).ptr;
        *at++ = ',';
        out.Commit(std::to_chars(at, at + 11, points[i].y).ptr);
    }
    // The fill must be written even when there is none, because SVG fills shapes black by default,
    // open polylines included.
    if (!polygon || fill.none) {
        out.Put("\" fill=\"none\"");
    } else {
        out.Put("\" fill=\"");
        out.Color(fill.color);
        out.Put(evenOdd ? std::string_view("\" fill-rule=\"evenodd\"") : std::string_view("\" fill-rule=\"nonzero\""));
    }
    if (stroke.none) {
        out.Put(" stroke=\"none\"/>\n");
        return;
    }
    out.Put(" stroke=\"");
    out.Color(stroke.color);
    // The width written here is the fallback. Where non-scaling strokes are supported, the class
    // takes the rule from SvgHairlineStyle, which is present only if the document was started with
    // `hairlines` true.
    if (stroke.width == 0) {
        out.Put("\" stroke-width=\"");
        out.Put(SvgHairlineWidth);
        out.Put("\" class=\"hairline\"/>\n");
    } else {
        // SVG's own defaults are mitred joins and butt ends, so the round ones have to be asked
        // for.
        out.Put("\" stroke-width=\"");
        out.Number(stroke.width);
        out.Put("\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n");
    }
}
