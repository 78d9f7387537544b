/*
 * Walks a metafile's records in order and turns the drawing ones into canvas calls. PlayMetafile
 * checks the header, sizes the object table from it, gives the canvas its starting pen and brush,
 * then reads, checks and plays records up to EOF. Player carries the state from record to record:
 * the table, the selected pen and brush, the fill rule and the window. Errors travel as strings,
 * empty meaning success, and the first one ends the playing.
 */
#include "metafile_player.h"

#include <cstdio>

#include "platform/gdi/metafile_format.h"

namespace {

constexpr uint16_t MapAnisotropic = 8;
constexpr uint16_t FillAlternate = 1;
constexpr uint16_t FillWinding = 2;
constexpr uint16_t PenSolid = 0;
constexpr uint16_t PenNull = 5;
constexpr uint16_t BrushSolid = 0;
constexpr uint16_t BrushNull = 1;

// One slot of the object table. `kind` decides which of `pen` and `brush` counts; the other keeps
// its defaults.
struct TableObject {
    enum { Free, Pen, Brush } kind = Free;
    MetaPen pen;
    MetaBrush brush;
};

struct Player {
    explicit Player(MetafileCanvas &canvas) : canvas(canvas) {}
    MetafileCanvas &canvas;
    std::vector<TableObject> table;
    // The selected pen and brush are copies, not references into the table, so deleting or
    // refilling a slot leaves the selection as it was.
    MetaPen pen;                         // the stock black pen
    MetaBrush brush{false, 0xFFFFFFu};   // the stock white brush
    bool evenOdd = true;
    MetaWindow window;
    MetaWindow given;                    // the mapping the canvas draws with
    // Needed beside `given`: a metafile that never sets a window leaves `window` equal to the
    // default `given`, and comparing the two alone would skip the first SetMapping.
    bool mappingGiven = false;
    std::vector<MetaPoint> points;       // the shape being drawn, its room kept for the next
};

std::string Hex4(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string Named(const MetaRecord &r)
{
    const char *name = MetaFunctionName(r.function);
    return (name != nullptr ? std::string(name) + " (" + Hex4(r.function) + ")" : "function " + Hex4(r.function));
}

// Scans from slot 0, so a new object lands in the lowest free slot, which is the number later
// select and delete records use. The table never grows past the size the header gave it.
std::string Create(Player &p, const TableObject &object)
{
    for (TableObject &slot : p.table) {
        if (slot.kind == TableObject::Free) {
            slot = object;
            return "";
        }
    }
    return "the object table of " + std::to_string(p.table.size()) + " slots (mtNoObjects) is full";
}

std::string CreatePenSlot(Player &p, const MetaRecord &r)
{
    uint16_t style = r.Param(0);
    if (style != PenSolid && style != PenNull)
        return "pen style " + std::to_string(style) + " is not supported";
    // Parameter 2 is passed over: a LOGPEN holds its width as a point, whose y is not used.
    TableObject pen{TableObject::Pen, MetaPen{style == PenNull, r.Param(1), r.Dword(3)}, MetaBrush{}};
    return Create(p, pen);
}

std::string CreateBrushSlot(Player &p, const MetaRecord &r)
{
    uint16_t style = r.Param(0);
    if (style != BrushSolid && style != BrushNull)
        return "brush style " + std::to_string(style) + " is not supported";
    TableObject brush{TableObject::Brush, MetaPen{}, MetaBrush{style == BrushNull, r.Dword(1)}};
    return Create(p, brush);
}

std::string UseSlot(Player &p, const MetaRecord &r, bool select)
{
    uint16_t slot = r.Param(0);
    if (slot >= p.table.size() || p.table[slot].kind == TableObject::Free)
        return "slot " + std::to_string(slot) + " holds no object";
    TableObject &object = p.table[slot];
    // Only the mark changes; the old pen or brush stays in the slot until Create overwrites it.
    if (!select)
        object.kind = TableObject::Free;
    else if (object.kind == TableObject::Pen)
        p.canvas.SetPen(p.pen = object.pen);
    else
        p.canvas.SetBrush(p.brush = object.brush);
    return "";
}

void Draw(Player &p, const MetaRecord &r)
{
    bool polygon = r.function == MetaPolygon;
    // A polyline has no fill, so a null pen alone rules it out; a polygon needs a null brush as
    // well. Returning here also means that a shape left out causes no SetMapping.
    if (p.pen.none && (!polygon || p.brush.none))
        return;
    // The mapping is sent just before a shape, not when a window record is played, so an origin
    // and an extent set one after the other reach the canvas as one call.
    if (!p.mappingGiven || !(p.given == p.window)) {
        p.canvas.SetMapping(p.window);
        p.given = p.window;
        p.mappingGiven = true;
    }
    std::vector<MetaPoint> &points = p.points;
    // Parameter 0 is the point count, and x, y pairs follow it: point 2 is read from parameters 5
    // and 6.
    points.resize(r.Param(0));
    for (uint32_t i = 0; i < points.size(); ++i)
        points[i] = MetaPoint{r.Signed(1 + 2 * i), r.Signed(2 + 2 * i)};
    if (polygon)
        p.canvas.Polygon(points, p.evenOdd);
    else
        p.canvas.Polyline(points);
}

// Plays one record; the error says what is wrong with it.
std::string Play(Player &p, const MetaRecord &r)
{
    switch (r.function) {
    case MetaSetMapMode:
        // Nothing is stored: the one accepted mode is what the window handling already assumes.
        return r.Param(0) == MapAnisotropic ? "" : "mapping mode " + std::to_string(r.Param(0)) + " is not supported";
    case MetaSetPolyFillMode:
        if (r.Param(0) != FillAlternate && r.Param(0) != FillWinding)
            return "fill mode " + std::to_string(r.Param(0)) + " does not exist";
        p.evenOdd = r.Param(0) == FillAlternate;
        return "";
    case MetaSetWindowOrg:
        // Metafile records hold a call's arguments in reverse, so y comes first and x second, here
        // and in the extent.
        p.window.orgX = r.Signed(1);
        p.window.orgY = r.Signed(0);
        return "";
    case MetaSetWindowExt:
        // GDI refuses an extent of zero and keeps the window it has.
        if (r.Signed(0) != 0 && r.Signed(1) != 0) {
            p.window.extX = r.Signed(1);
            p.window.extY = r.Signed(0);
            p.window.hasExtent = true;
        }
        return "";
    case MetaCreatePenIndirect: return CreatePenSlot(p, r);
    case MetaCreateBrushIndirect: return CreateBrushSlot(p, r);
    case MetaSelectObject: return UseSlot(p, r, true);
    case MetaDeleteObject: return UseSlot(p, r, false);
    case MetaPolygon: case MetaPolyline:
        Draw(p, r);
        return "";
    default:
        return "is not supported";
    }
}

std::string Fail(size_t number, size_t offset, const MetaRecord &r, const std::string &what)
{
    return "record " + std::to_string(number) + " at byte " + std::to_string(offset) + ", " + Named(r) + ": " + what;
}

std::string CheckHeader(const std::vector<uint8_t> &bits, const MetaHeader &h)
{
    if (h.type != MetaTypeMemory && h.type != 2)
        return "not a metafile: mtType " + std::to_string(h.type);
    if (h.headerSize != MetaHeaderWords || (h.version != MetaVersion && h.version != 0x0100))
        return "not a metafile: header size " + std::to_string(h.headerSize) + ", version " + Hex4(h.version);
    // mtSize counts 16-bit words. It is widened before doubling so that a huge value cannot wrap
    // round to the real size.
    if (uint64_t(h.size) * 2 != bits.size())
        return "mtSize says " + std::to_string(uint64_t(h.size) * 2) + " bytes, the metafile has " +
               std::to_string(bits.size());
    return "";
}

}  // namespace

std::string PlayMetafile(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, MetafileCanvas &canvas)
{
    // The bounds serve only this check here; fitting the window to them is left to the canvas.
    if (right <= 0 || bottom <= 0)
        return "the picture's bounds are empty";
    MetaHeader header;
    if (!ReadMetaHeader(bits.data(), bits.size(), header))
        return "not a metafile: " + std::to_string(bits.size()) + " bytes";
    if (std::string error = CheckHeader(bits, header); !error.empty())
        return error;
    Player p(canvas);
    p.table.resize(header.noObjects);
    // A metafile may draw before it selects anything, so the canvas needs both of these before the
    // first record.
    canvas.SetPen(p.pen);
    canvas.SetBrush(p.brush);
    size_t offset = MetaHeaderBytes;
    // The loop ends only at the EOF record or at an error. Records are numbered from 1 for the
    // error texts.
    for (size_t number = 1;; ++number) {
        MetaRecord r;
        if (!ReadMetaRecord(bits.data(), bits.size(), offset, r))
            return "record " + std::to_string(number) + " at byte " + std::to_string(offset) +
                   " does not fit the metafile (no EOF record?)";
        std::string error;
        // The order matters: Play and Draw do not compare their parameter indexes with the
        // record's length, so the layout check must come before them. EOF passes both size checks
        // too, but is not played.
        if (r.words > header.maxRecord)
            error = std::to_string(r.words) + " words, larger than mtMaxRecord " + std::to_string(header.maxRecord);
        else if (!MetaFitsLayout(r))
            error = std::to_string(r.words) + " words do not fit its layout";
        else if (r.function != MetaEof)
            error = Play(p, r);
        if (!error.empty())
            return Fail(number, offset, r, error);
        // `words` covers the whole record in 16-bit units, so doubling it gives the step to the
        // next one. EOF is stepped over as well, which lets the check after the loop demand that
        // it ends the metafile exactly.
        offset += 2 * size_t(r.words);
        if (r.function == MetaEof)
            break;
    }
    if (offset != bits.size())
        return std::to_string(bits.size() - offset) + " bytes follow the EOF record";
    return "";
}
