#include "svg_markup.h"

#include <cstdio>

#include "placeable.h"

namespace {

std::string Number(int64_t value) { return std::to_string(value); }

// How one axis of the window lands on the bounds: the flip, the shift that goes with it, and
// the range of logical values it covers (the nested viewBox).
struct AxisMapping {
    int64_t scale, shift, low, size;
};

AxisMapping MapAxis(int32_t org, int32_t ext)
{
    if (ext > 0)
        return AxisMapping{1, 0, org, ext};
    return AxisMapping{-1, 2 * int64_t(org) + ext, int64_t(org) + ext, -int64_t(ext)};
}

bool WindowIsBounds(const AxisMapping &x, const AxisMapping &y, int32_t right, int32_t bottom)
{
    return x.low == 0 && y.low == 0 && x.size == right && y.size == bottom;
}

}  // namespace

std::string InchesNumber(int32_t units)
{
    int64_t tenThousandths = (int64_t(units) * 10000 + PictureUnitsPerInch / 2) / PictureUnitsPerInch;
    std::string text = Number(tenThousandths / 10000);
    int64_t fraction = tenThousandths % 10000;
    if (fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, ".%04d", static_cast<int>(fraction));
        text += digits;
        while (text.back() == '0')
            text.pop_back();
    }
    return text;
}

std::string SvgInches(int32_t units) { return InchesNumber(units) + "in"; }

std::string SvgColor(uint32_t colorref)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colorref & 0xFFu, (colorref >> 8) & 0xFFu,
                  (colorref >> 16) & 0xFFu);
    return text;
}

std::string SvgDocumentStart(int32_t right, int32_t bottom, bool hairlines)
{
    std::string start = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + SvgInches(right) + "\" height=\"" +
                        SvgInches(bottom) + "\" viewBox=\"0 0 " + Number(right) + " " + Number(bottom) + "\">\n";
    if (hairlines)
        start += SvgHairlineStyle();
    return start;
}

std::string SvgHairlineStyle()
{
    return "<style>@supports (vector-effect:non-scaling-stroke){.hairline{stroke-width:1px;"
           "vector-effect:non-scaling-stroke}}</style>\n";
}

std::string SvgDocumentEnd() { return "</svg>\n"; }

std::string SvgMappingStart(const MetaWindow &window, int32_t right, int32_t bottom)
{
    if (!window.hasExtent) {
        if (window.orgX == 0 && window.orgY == 0)
            return "";
        return "<g transform=\"translate(" + Number(-int64_t(window.orgX)) + " " + Number(-int64_t(window.orgY)) +
               ")\">\n";
    }
    AxisMapping x = MapAxis(window.orgX, window.extX);
    AxisMapping y = MapAxis(window.orgY, window.extY);
    std::string nested;
    if (!WindowIsBounds(x, y, right, bottom))
        nested = "<svg x=\"0\" y=\"0\" width=\"" + Number(right) + "\" height=\"" + Number(bottom) + "\" viewBox=\"" +
                 Number(x.low) + " " + Number(y.low) + " " + Number(x.size) + " " + Number(y.size) +
                 "\" preserveAspectRatio=\"none\">\n";
    return nested + "<g transform=\"matrix(" + Number(x.scale) + " 0 0 " + Number(y.scale) + " " + Number(x.shift) +
           " " + Number(y.shift) + ")\">\n";
}

std::string SvgMappingEnd(const MetaWindow &window, int32_t right, int32_t bottom)
{
    if (!window.hasExtent)
        return window.orgX == 0 && window.orgY == 0 ? "" : "</g>\n";
    AxisMapping x = MapAxis(window.orgX, window.extX);
    AxisMapping y = MapAxis(window.orgY, window.extY);
    return WindowIsBounds(x, y, right, bottom) ? "</g>\n" : "</g>\n</svg>\n";
}

std::string SvgShape(bool polygon, const std::vector<MetaPoint> &points, const MetaPen &stroke, const MetaBrush &fill,
                     bool evenOdd)
{
    std::string text = polygon ? "<polygon points=\"" : "<polyline points=\"";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i != 0)
            text += ' ';
        text += Number(points[i].x);
        text += ',';
        text += Number(points[i].y);
    }
    text += "\"";
    if (!polygon || fill.none)
        text += " fill=\"none\"";
    else
        text += " fill=\"" + SvgColor(fill.color) + "\" fill-rule=\"" + (evenOdd ? "evenodd" : "nonzero") + "\"";
    if (stroke.none)
        text += " stroke=\"none\"";
    else if (stroke.width == 0)
        text += " stroke=\"" + SvgColor(stroke.color) + "\" stroke-width=\"" + SvgHairlineWidth + "\" class=\"hairline\"";
    else
        text += " stroke=\"" + SvgColor(stroke.color) + "\" stroke-width=\"" + Number(stroke.width) +
                "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    return text + "/>\n";
}
