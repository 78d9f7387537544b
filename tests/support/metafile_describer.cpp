/*
 * Walks the bits of a metafile by byte offset and writes a line of text for each record.
 * DescribeMetafile reads a record and checks its layout before Describe picks parameters by fixed
 * position; functions that Describe has no case for go to Unknown as raw hex words.
 */
#include "metafile_describer.h"

#include <cstdio>

namespace {

std::string Format(const char *format, auto... values)
{
    // snprintf cuts the result at 159 characters, so Points and Unknown add their values with a
    // call for each instead of one long format.
    char line[160];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

std::string Color(uint32_t color)
{
    // The top byte is shown only when set: 0x000000ff gives 0000ff, 0x010000ff gives 010000ff.
    return Format(color > 0xFFFFFFu ? "%08x" : "%06x", color);
}

std::string Points(const MetaRecord &r, const char *name)
{
    // Point i lies in parameters 1 + 2i and 2 + 2i, x first, unlike the pairs in Describe. The
    // loop takes the count from Param(0) as it is, so the layout check must come before.
    std::string line = Format("%s %u:", name, r.Param(0));
    for (uint32_t i = 0; i < r.Param(0); ++i)
        line += Format(" %d,%d", r.Signed(1 + 2 * i), r.Signed(2 + 2 * i));
    return line;
}

std::string Unknown(const MetaRecord &r)
{
    std::string line = Format("RECORD 0x%04x words=%u:", r.function, r.words);
    for (uint32_t i = 0; i < r.paramWords; ++i)
        line += Format(" %04x", r.Param(i));
    return line;
}

// Coordinate pairs are stored y first; they are shown in the order of the call's arguments.
std::string Describe(const MetaRecord &r)
{
    const char *name = MetaFunctionName(r.function);
    switch (r.function) {
    case MetaEof: return "EOF";
    case MetaSetMapMode: case MetaSetPolyFillMode: case MetaSelectObject: case MetaDeleteObject:
        return Format("%s %u", name, r.Param(0));
    case MetaSetWindowOrg: case MetaSetWindowExt: case MetaSetViewportOrg: case MetaSetViewportExt:
        return Format("%s %d %d", name, r.Signed(1), r.Signed(0));
    case MetaIntersectClipRect:
        return Format("%s %d %d %d %d", name, r.Signed(3), r.Signed(2), r.Signed(1), r.Signed(0));
    case MetaPatBlt:
        // The raster operation fills parameters 0 and 1, so height, width, y and x follow at 2 to
        // 5.
        return Format("%s %d %d %d %d rop=%08x", name, r.Signed(5), r.Signed(4), r.Signed(3), r.Signed(2), r.Dword(0));
    case MetaCreatePenIndirect:
        return Format("%s style=%u width=%u", name, r.Param(0), r.Param(1)) +
               (r.Param(2) != 0 ? Format(" widthy=%u", r.Param(2)) : "") + " color=" + Color(r.Dword(3));
    case MetaCreateBrushIndirect:
        return Format("%s style=%u color=", name, r.Param(0)) + Color(r.Dword(1)) +
               (r.Param(3) != 0 ? Format(" hatch=%u", r.Param(3)) : "");
    case MetaPolygon: case MetaPolyline:
        return Points(r, name);
    default:
        return Unknown(r);
    }
}

}  // namespace

MetafileDescription DescribeMetafile(const std::vector<uint8_t> &bits)
{
    MetafileDescription description;
    if (!ReadMetaHeader(bits.data(), bits.size(), description.header)) {
        description.records.push_back(Format("MALFORMED header: %zu bytes", bits.size()));
        return description;
    }
    for (size_t offset = MetaHeaderBytes; offset < bits.size();) {
        MetaRecord record;
        if (!ReadMetaRecord(bits.data(), bits.size(), offset, record)) {
            description.records.push_back(Format("MALFORMED record at byte %zu", offset));
            return description;
        }
        if (!MetaFitsLayout(record)) {
            const char *name = MetaFunctionName(record.function);
            description.records.push_back(Format("MALFORMED %s words=%u", name, record.words));
            return description;
        }
        description.records.push_back(Describe(record));
        // The size counts 16-bit words, so a record of 5 words moves the offset 10 bytes.
        offset += 2 * size_t(record.words);
        // Data that ends without an EOF record gets no line of its own, so a test sees it only by
        // the absent EOF.
        if (record.function == MetaEof && offset < bits.size()) {
            description.records.push_back(Format("TRAILING %zu bytes", bits.size() - offset));
            break;
        }
    }
    return description;
}
