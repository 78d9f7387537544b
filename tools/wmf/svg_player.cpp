#include "svg_player.h"

#include "metafile_player.h"
#include "svg_markup.h"

namespace {

// The SVG writer as a canvas: a mapping group stays open until the window changes.
class SvgCanvas final : public MetafileCanvas {
public:
    SvgCanvas(int32_t right, int32_t bottom) : right(right), bottom(bottom) {}

    void SetMapping(const MetaWindow &window) override
    {
        if (mappingOpen)
            body += SvgMappingEnd(drawnWith, right, bottom);
        body += SvgMappingStart(window, right, bottom);
        drawnWith = window;
        mappingOpen = true;
    }
    void SetPen(const MetaPen &p) override { pen = p; }
    void SetBrush(const MetaBrush &b) override { brush = b; }
    void Polygon(const std::vector<MetaPoint> &points, bool evenOdd) override { Shape(true, points, evenOdd); }
    void Polyline(const std::vector<MetaPoint> &points) override { Shape(false, points, true); }

    SvgDrawing Finish()
    {
        if (mappingOpen)
            body += SvgMappingEnd(drawnWith, right, bottom);
        return SvgDrawing{std::move(body), hairlines, ""};
    }

private:
    void Shape(bool polygon, const std::vector<MetaPoint> &points, bool evenOdd)
    {
        hairlines = hairlines || (!pen.none && pen.width == 0);
        body += SvgShape(polygon, points, pen, brush, evenOdd);
    }

    int32_t right, bottom;
    MetaPen pen;
    MetaBrush brush;
    MetaWindow drawnWith;
    bool mappingOpen = false;
    bool hairlines = false;
    std::string body;
};

}  // namespace

SvgDrawing MetafileToSvgDrawing(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom)
{
    SvgCanvas canvas(right, bottom);
    if (std::string error = PlayMetafile(bits, right, bottom, canvas); !error.empty())
        return SvgDrawing{"", false, error};
    return canvas.Finish();
}

SvgPicture MetafileToSvg(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom)
{
    SvgDrawing drawing = MetafileToSvgDrawing(bits, right, bottom);
    if (!drawing.error.empty())
        return SvgPicture{"", drawing.error};
    return SvgPicture{SvgDocumentStart(right, bottom, drawing.hairlines) + drawing.body + SvgDocumentEnd(), ""};
}
