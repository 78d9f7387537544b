#pragma once
// The SVG text the player writes: the document, the group that maps the metafile's logical
// window onto the picture's bounds, and one element per drawn shape. Integers throughout, except
// the document's size in inches.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metafile_canvas.h"
#include "svg_text.h"

// `units` at 2160 to the inch, rounded to four decimals: "5.5556in"; the number alone, "5.5556".
std::string SvgInches(int32_t units);
std::string InchesNumber(int32_t units);

// With hairlines, the document carries the rule that makes them one pixel wide (see PutSvgShape).
// A title (UTF-8, as people read it: the graphic's name) is the document's <title>; none when
// it is empty.
void PutSvgDocumentStart(SvgText &out, int32_t right, int32_t bottom, bool hairlines, std::string_view title);
// The <title> element and its line end, the markup characters of `title` as entities.
void PutSvgTitle(SvgText &out, std::string_view title);
// That rule alone, a <style> element and its line end.
std::string SvgHairlineStyle();
std::string SvgDocumentEnd();
// The mapping of the window onto (0, 0, right, bottom), opened before and closed after the
// shapes drawn with it; nothing when logical units need no mapping.
void PutSvgMappingStart(SvgText &out, const MetaWindow &window, int32_t right, int32_t bottom);
void PutSvgMappingEnd(SvgText &out, const MetaWindow &window, int32_t right, int32_t bottom);

// The brush is ignored for a polyline, which is never filled. A hairline (pen width 0) is drawn one
// pixel wide: stroke-width 1 with vector-effect="non-scaling-stroke" where the renderer can do
// that (a CSS rule under @supports), otherwise 1/96 inch, which is one pixel at the picture's
// own size (renderers without vector-effect, such as librsvg 2.54, would draw 1/2160 inch).
constexpr const char *SvgHairlineWidth = "22.5";
void PutSvgShape(SvgText &out, bool polygon, const std::vector<MetaPoint> &points, const MetaPen &pen,
                 const MetaBrush &brush, bool evenOdd);
