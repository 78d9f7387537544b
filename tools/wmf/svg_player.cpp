#include "svg_player.h"

#include <cstddef>
#include <utility>

#include "metafile_player.h"
#include "svg_markup.h"

namespace {

bool DrawsHairline(const MetaPen &pen) { return !pen.none && pen.width == 0; }

// A shape's text takes about two and a half times its record's bytes (a point's four bytes
// become "12345,-1234 "): room for three, and for the document around it, is one allocation.
size_t ExpectedText(const std::vector<uint8_t> &bits) { return 3 * bits.size() + 512; }

// The SVG writer as a canvas: a mapping group stays open until the window changes.
class SvgCanvas final : public MetafileCanvas {
public:
    SvgCanvas(SvgText &out, int32_t right, int32_t bottom) : out(out), right(right), bottom(bottom) {}

    void SetMapping(const MetaWindow &window) override
    {
        if (mappingOpen)
            PutSvgMappingEnd(out, drawnWith, right, bottom);
        PutSvgMappingStart(out, window, right, bottom);
        drawnWith = window;
        mappingOpen = true;
    }
    void SetPen(const MetaPen &p) override { pen = p; }
    void SetBrush(const MetaBrush &b) override { brush = b; }
    void Polygon(const std::vector<MetaPoint> &points, bool evenOdd) override { Shape(true, points, evenOdd); }
    void Polyline(const std::vector<MetaPoint> &points) override { Shape(false, points, true); }

    // Closes the last mapping; whether any shape was a hairline.
    bool Finish()
    {
        if (mappingOpen)
            PutSvgMappingEnd(out, drawnWith, right, bottom);
        return hairlines;
    }

private:
    void Shape(bool polygon, const std::vector<MetaPoint> &points, bool evenOdd)
    {
        hairlines = hairlines || DrawsHairline(pen);
        PutSvgShape(out, polygon, points, pen, brush, evenOdd);
    }

    SvgText &out;
    int32_t right, bottom;
    MetaPen pen;
    MetaBrush brush;
    MetaWindow drawnWith;
    bool mappingOpen = false;
    bool hairlines = false;
};

// Only notes what the document's start needs to know.
class HairlineSurvey final : public MetafileCanvas {
public:
    void SetMapping(const MetaWindow &) override {}
    void SetPen(const MetaPen &p) override { pen = p; }
    void SetBrush(const MetaBrush &) override {}
    void Polygon(const std::vector<MetaPoint> &, bool) override { hairlines = hairlines || DrawsHairline(pen); }
    void Polyline(const std::vector<MetaPoint> &) override { hairlines = hairlines || DrawsHairline(pen); }

    MetaPen pen;
    bool hairlines = false;
};

std::string Text(const std::vector<uint8_t> &bytes) { return std::string(bytes.begin(), bytes.end()); }

struct PlayedDocument {
    std::string error;  // empty when the metafile played
    bool hairlines;     // whether a shape needed the hairline rule
    size_t startBytes;  // the document's start, the rule (when asked for) at its end
};

// The whole document into `out`, its start with or without the hairline rule.
PlayedDocument PutDocument(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, bool hairlineRule,
                           std::string_view title, SvgText &out)
{
    PutSvgDocumentStart(out, right, bottom, hairlineRule, title);
    const size_t startBytes = out.Size();
    SvgCanvas canvas(out, right, bottom);
    if (std::string error = PlayMetafile(bits, right, bottom, canvas); !error.empty())
        return PlayedDocument{std::move(error), false, startBytes};
    const bool hairlines = canvas.Finish();
    out.Put(SvgDocumentEnd());
    return PlayedDocument{"", hairlines, startBytes};
}

}  // namespace

SvgDrawing MetafileToSvgDrawing(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom)
{
    SvgText body(ExpectedText(bits));
    SvgCanvas canvas(body, right, bottom);
    if (std::string error = PlayMetafile(bits, right, bottom, canvas); !error.empty())
        return SvgDrawing{"", false, error};
    const bool hairlines = canvas.Finish();
    return SvgDrawing{Text(body.Take()), hairlines, ""};
}

// Played once: the start is written with the hairline rule, which is taken out again when no
// shape needed it.
std::string MetafileToSvgBytes(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                               std::vector<uint8_t> &bytes, std::string_view title)
{
    bytes.clear();
    SvgText out(ExpectedText(bits));
    const PlayedDocument played = PutDocument(bits, right, bottom, true, title, out);
    if (!played.error.empty())
        return played.error;
    bytes = out.Take();
    if (!played.hairlines) {
        const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(played.startBytes);
        bytes.erase(end - static_cast<std::ptrdiff_t>(SvgHairlineStyle().size()), end);
    }
    return "";
}

SvgPicture MetafileToSvg(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, std::string_view title)
{
    std::vector<uint8_t> bytes;
    if (std::string error = MetafileToSvgBytes(bits, right, bottom, bytes, title); !error.empty())
        return SvgPicture{"", error};
    return SvgPicture{Text(bytes), ""};
}

SvgSurvey SurveySvg(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom)
{
    HairlineSurvey survey;
    std::string error = PlayMetafile(bits, right, bottom, survey);
    return SvgSurvey{survey.hairlines, std::move(error)};
}

std::string WriteSvg(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, const SvgSurvey &survey,
                     SvgText &out, std::string_view title)
{
    const PlayedDocument played = PutDocument(bits, right, bottom, survey.hairlines, title, out);
    if (played.error.empty())
        out.Flush();
    return played.error;
}
