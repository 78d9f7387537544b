// The sheet as SVG: layers that Inkscape shows by the graphics' names.
#include "sheet_pages.h"

#include "shown_text.h"

#include "svg_markup.h"
#include "svg_player.h"

namespace {

std::string Number(int64_t v) { return std::to_string(v); }

}  // namespace

bool SheetSvg(const std::vector<SheetEntry> &entries, const SheetLayout &layout, std::vector<uint8_t> &bytes,
              std::string &error)
{
    std::string body;
    bool hairlines = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry &e = entries[i];
        const SheetCell &cell = layout.cells[i];
        // The id comes from the index, so it stays unique when two graphics share a name; the name
        // itself is escaped because it may hold markup characters.
        body += "<g inkscape:groupmode=\"layer\" id=\"graphic" + Number(int64_t(i)) + "\" inkscape:label=\"" +
                MarkupEscaped(e.name) + "\">\n";
        if (e.bits) {
            const SvgDrawing drawing = MetafileToSvgDrawing(*e.bits, e.right, e.bottom);
            if (!drawing.error.empty()) {
                // Nothing has been stored in the caller's bytes yet, so a failure leaves them as
                // they were.
                error = e.name + ": " + drawing.error;
                return false;
            }
            // One drawing with hairlines is enough to need the style, which is why the document's
            // head is put together only after this loop.
            hairlines = hairlines || drawing.hairlines;
            // The nested svg gives the drawing its own origin at the cell. Its viewBox equals its
            // size, so one unit inside is one sheet unit.
            body += "<svg x=\"" + Number(cell.x) + "\" y=\"" + Number(cell.y) + "\" width=\"" + Number(e.right) +
                    "\" height=\"" + Number(e.bottom) + "\" viewBox=\"0 0 " + Number(e.right) + " " +
                    Number(e.bottom) + "\">\n" + drawing.body + "</svg>\n";
        }
        body += "<text x=\"" + Number(cell.labelX) + "\" y=\"" + Number(cell.labelY) + "\" font-family=\"sans-serif\" "
                "font-size=\"" + Number(layout.fontSize) + "\" text-anchor=\"middle\">" + MarkupEscaped(e.name) + "</text>\n</g>\n";
    }
    // Only the printed size is reduced; the viewBox keeps the layout's units. A page of 864000
    // units at 432000 / 864000 is thus 200 inches wide, with every position inside unchanged.
    const int32_t width = static_cast<int32_t>(int64_t(layout.width) * layout.scaleNum / layout.scaleDen);
    const int32_t height = static_cast<int32_t>(int64_t(layout.height) * layout.scaleNum / layout.scaleDen);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"" +
                      SvgInches(width) + "\" height=\"" + SvgInches(height) + "\" viewBox=\"0 0 " +
                      Number(layout.width) + " " + Number(layout.height) + "\">\n";
    if (hairlines)
        svg += SvgHairlineStyle();
    svg += body + SvgDocumentEnd();
    bytes.assign(svg.begin(), svg.end());
    return true;
}
