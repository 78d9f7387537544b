/*
 * Writes a library's contact sheet as HTML, in pieces, through the caller's `put`.
 * PutContactSheetHtml builds the head and links in one string, has PutCell append each graphic's
 * cell, and hands the string over and empties it after each cell, so a large library's page is
 * never held whole. The record is only read, so the conversion must be finished first.
 */
#include "contact_sheet.h"

#include "html_text.h"
#include "shown_text.h"

namespace {

// Cells have a fixed size, so the grid is regular whatever the pictures and names hold.
const char *const pageStyle = R"(body { margin: 0; padding: 16px; background: #eee; color: #222; font: 13px/1.4 sans-serif; }
h1 { margin: 0 0 4px; font-size: 18px; }
p.about { margin: 0 0 16px; color: #555; }
p.links { margin: -8px 0 16px; }
p.links a { color: #36c; }
ol.sheet { display: grid; grid-template-columns: repeat(auto-fill, 200px); gap: 12px; margin: 0; padding: 0; list-style: none; }
li.cell { box-sizing: border-box; width: 200px; height: 240px; padding: 8px; overflow: hidden; background: #fff; border: 1px solid #ccc; }
.picture { display: block; width: 182px; height: 182px; }
.picture img { display: block; width: 182px; height: 182px; object-fit: contain; }
div.picture { box-sizing: border-box; padding: 8px; color: #666; background: #f6f6f6; }
div.picture.failed { color: #a00; background: #fee; }
.caption { margin-top: 4px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.index { color: #888; }
.files { font-size: 11px; }
.files a { color: #36c; margin-right: 6px; }
)";

// Gives null when that format was not written. The pointer leads into `g.files` and holds only
// while that vector is unchanged.
const ConvertedFile *FileOf(const GraphicResult &g, const char *format)
{
    for (const ConvertedFile &f : g.files)
        if (f.format == format)
            return &f;
    return nullptr;
}

// A cell shows one of three things: the failure, a linked picture, or a note that there is none to
// show. The picture is 182 px because the 200 px cell loses 8 px of padding and 1 px of border on
// each side.
void PutCell(std::string &out, const GraphicResult &g)
{
    // Escaped once here, then used for the alt text, the tooltip and the caption.
    const std::string name = HtmlText(g.name);
    const std::string index = std::to_string(g.index);
    // The id makes each cell a link target: graphic 12 is reached as "#g12".
    out += "<li class=\"cell\" id=\"g";
    out += index;
    out += "\">";
    // The picture a browser shows: the SVG, else the PNG.
    const ConvertedFile *shown = FileOf(g, "svg");
    if (!shown)
        shown = FileOf(g, "png");
    // Checked before `shown`, since a failed graphic has no files and would otherwise get the note
    // meant for other formats.
    if (!g.converted) {
        out += "<div class=\"picture failed\">";
        out += MarkupEscaped(g.error);
        if (g.code)
            out += " (" + std::to_string(*g.code) + ")";
        out += "</div>";
    } else if (shown) {
        out += "<a class=\"picture\" href=\"";
        PutFileUrl(out, shown->name);
        out += "\"><img src=\"";
        PutFileUrl(out, shown->name);
        out += "\" alt=\"";
        out += name;
        out += "\" loading=\"lazy\"></a>";
    } else {
        // Reached when, say, only WMF was asked for; the file is still linked below the caption.
        out += "<div class=\"picture\">no SVG or PNG written</div>";
    }
    // The style cuts a long caption to one line, so the title keeps the full name readable.
    out += "<div class=\"caption\" title=\"";
    out += name;
    out += "\"><span class=\"index\">";
    out += index;
    out += "</span> ";
    out += name;
    out += "</div><div class=\"files\">";
    for (const ConvertedFile &f : g.files) {
        out += "<a href=\"";
        PutFileUrl(out, f.name);
        out += "\">";
        out += f.format;
        out += "</a>";
    }
    out += "</div></li>\n";
}

}  // namespace

void PutContactSheetHtml(const Conversion &conversion, const TextPut &put)
{
    const std::string title = HtmlText(conversion.libraryName);
    const size_t count = conversion.graphics.size();
    const int32_t failed = conversion.Failed();
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                      "</title>\n<style>\n" + pageStyle + "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    out += "<p class=\"about\">" + std::to_string(count) + (count == 1 ? " graphic" : " graphics");
    if (failed)
        out += ", " + std::to_string(failed) + " failed";
    out += "; details in <a href=\"manifest.json\">manifest.json</a></p>\n";
    // The paragraph is left out when it would hold no link.
    if (!conversion.pdfName.empty() || !conversion.archiveIndex.empty()) {
        out += "<p class=\"links\">";
        if (!conversion.pdfName.empty()) {
            out += "<a class=\"pdf\" href=\"";
            PutFileUrl(out, conversion.pdfName);
            out += "\">the whole library as one PDF</a>";
        }
        if (!conversion.archiveIndex.empty()) {
            // The dot is put in only when the PDF link stands before it.
            out += conversion.pdfName.empty() ? "" : " &middot; ";
            // Goes in without PutFileUrl, so it must already be fit for an href. ArchiveIndexFrom
            // gives such a value: "clipart/a" yields "../../index.html".
            out += "<a class=\"archive\" href=\"" + conversion.archiveIndex + "\">all libraries</a>";
        }
        out += "</p>\n";
    }
    out += "<ol class=\"sheet\">\n";
    for (const GraphicResult &g : conversion.graphics) {
        PutCell(out, g);
        // The first call also carries the head, as `out` was not emptied before the loop. Three
        // graphics make four calls; with none, the last call hands over the whole page.
        put(out);
        out.clear();
    }
    out += "</ol>\n</body>\n</html>\n";
    put(out);
}
