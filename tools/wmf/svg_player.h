#pragma once
// A recorded 16-bit metafile as SVG: the metafile player drawing on the SVG writer. Polygons
// are filled under fill-rule="evenodd" (ALTERNATE) or "nonzero" (WINDING); pen width 0 is a
// one-pixel hairline (see PutSvgShape), other widths are logical units with round joins and
// caps, as GDI draws a wide pen. What is played and refused: see metafile_player.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "svg_text.h"

struct SvgPicture {
    std::string svg;
    std::string error;  // empty on success; otherwise svg is empty
};

// The shapes of a picture without the document around them, for pages that place several.
struct SvgDrawing {
    std::string body;        // the mapping groups and the shapes, in the bounds' units
    bool hairlines = false;  // whether the document needs the hairline rule
    std::string error;       // empty on success; otherwise body is empty
};

// The bounds are (0, 0, right, bottom), at 2160 units to the inch; both must be positive.
SvgDrawing MetafileToSvgDrawing(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom);
// `title` is the document's <title> (svg_markup.h), none when empty.
SvgPicture MetafileToSvg(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, std::string_view title = {});
// The same document as the bytes of a file: empty on success, else why (and `bytes` empty).
std::string MetafileToSvgBytes(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                               std::vector<uint8_t> &bytes, std::string_view title = {});

// For an SVG written as it is made: the document's start depends on every shape after it (the
// hairline rule), and a picture that cannot be played must leave nothing behind, so the
// metafile is played once without writing to learn both, then written by WriteSvg.
struct SvgSurvey {
    bool hairlines = false;
    std::string error;  // empty when the metafile can be played
};
SvgSurvey SurveySvg(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom);
// The whole document into `out`, for a metafile whose survey found no error; the same error
// again (and `out` holding part of the document) for one whose survey was not heeded.
std::string WriteSvg(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, const SvgSurvey &survey,
                     SvgText &out, std::string_view title = {});
