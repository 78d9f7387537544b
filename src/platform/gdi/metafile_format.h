#pragma once
// The 16-bit Windows metafile as GDI records it: the header's constants, the record functions
// our recorder writes and the layout of each. Shared by the recorder and by both readers, the
// test describer and the SVG player; constants only, so it builds anywhere (the names differ
// from <wingdi.h>'s META_ macros on purpose).

#include <cstddef>
#include <cstdint>

constexpr uint16_t MetaTypeMemory = 1;
constexpr uint16_t MetaHeaderWords = 9;
constexpr uint16_t MetaVersion = 0x0300;
constexpr uint32_t MetaHeaderBytes = 2 * MetaHeaderWords;
constexpr uint32_t MetaRecordHeaderWords = 3;  // rdSize (2 words) and rdFunction

enum MetaFunction : uint16_t {
    MetaEof = 0x0000,
    MetaSetMapMode = 0x0103,
    MetaSetPolyFillMode = 0x0106,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaSetViewportOrg = 0x020D,
    MetaSetViewportExt = 0x020E,
    MetaIntersectClipRect = 0x0416,
    MetaPatBlt = 0x061D,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateBrushIndirect = 0x02FC,
    MetaSelectObject = 0x012D,
    MetaDeleteObject = 0x01F0,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
};

// What follows the header of each record we write: its name as Windows' headers spell it
// (without META_) and its parameter words. A point record holds its count and that many x, y
// pairs instead of a fixed number of words.
constexpr int MetaPointParams = -1;

struct MetaLayout {
    MetaFunction function;
    const char *name;
    int paramWords;  // or MetaPointParams
};

constexpr MetaLayout MetaLayouts[] = {
    {MetaEof, "EOF", 0},
    {MetaSetMapMode, "SETMAPMODE", 1},
    {MetaSetPolyFillMode, "SETPOLYFILLMODE", 1},
    {MetaSetWindowOrg, "SETWINDOWORG", 2},
    {MetaSetWindowExt, "SETWINDOWEXT", 2},
    {MetaSetViewportOrg, "SETVIEWPORTORG", 2},
    {MetaSetViewportExt, "SETVIEWPORTEXT", 2},
    {MetaIntersectClipRect, "INTERSECTCLIPRECT", 4},
    {MetaPatBlt, "PATBLT", 6},
    {MetaCreatePenIndirect, "CREATEPENINDIRECT", 5},
    {MetaCreateBrushIndirect, "CREATEBRUSHINDIRECT", 4},
    {MetaSelectObject, "SELECTOBJECT", 1},
    {MetaDeleteObject, "DELETEOBJECT", 1},
    {MetaPolygon, "POLYGON", MetaPointParams},
    {MetaPolyline, "POLYLINE", MetaPointParams},
};

// Null for a record we never write.
constexpr const MetaLayout *MetaLayoutOf(uint16_t function)
{
    for (const MetaLayout &layout : MetaLayouts)
        if (layout.function == function)
            return &layout;
    return nullptr;
}

constexpr const char *MetaFunctionName(uint16_t function)
{
    const MetaLayout *layout = MetaLayoutOf(function);
    return layout != nullptr ? layout->name : nullptr;
}

inline uint16_t MetaWordAt(const uint8_t *bytes, size_t word)
{
    return static_cast<uint16_t>(bytes[2 * word] | (bytes[2 * word + 1] << 8));
}

inline uint32_t MetaDwordAt(const uint8_t *bytes, size_t word)
{
    return MetaWordAt(bytes, word) | (uint32_t(MetaWordAt(bytes, word + 1)) << 16);
}

struct MetaHeader {
    uint16_t type = 0;
    uint16_t headerSize = 0;
    uint16_t version = 0;
    uint32_t size = 0;       // mtSize, words
    uint16_t noObjects = 0;
    uint32_t maxRecord = 0;  // words
    uint16_t noParameters = 0;
};

// False when fewer bytes than a header are given.
inline bool ReadMetaHeader(const uint8_t *bits, size_t size, MetaHeader &header)
{
    if (size < MetaHeaderBytes)
        return false;
    header = MetaHeader{MetaWordAt(bits, 0), MetaWordAt(bits, 1), MetaWordAt(bits, 2), MetaDwordAt(bits, 3),
                        MetaWordAt(bits, 5), MetaDwordAt(bits, 6), MetaWordAt(bits, 8)};
    return true;
}

// One record inside a metafile's bits.
struct MetaRecord {
    uint32_t words = 0;  // rdSize, the whole record
    uint16_t function = 0;
    const uint8_t *params = nullptr;
    uint32_t paramWords = 0;

    uint16_t Param(uint32_t i) const { return MetaWordAt(params, i); }
    int16_t Signed(uint32_t i) const { return static_cast<int16_t>(Param(i)); }
    uint32_t Dword(uint32_t i) const { return MetaDwordAt(params, i); }
};

// Reads the record that starts `offset` bytes into the bits; false when its header does not fit
// or its size is below the record header's or runs past the end.
inline bool ReadMetaRecord(const uint8_t *bits, size_t size, size_t offset, MetaRecord &record)
{
    if (offset > size || size - offset < 2 * MetaRecordHeaderWords)
        return false;
    uint32_t words = MetaDwordAt(bits + offset, 0);
    if (words < MetaRecordHeaderWords || (size - offset) / 2 < words)
        return false;
    record = MetaRecord{words, MetaWordAt(bits + offset, 2), bits + offset + 2 * MetaRecordHeaderWords,
                        words - MetaRecordHeaderWords};
    return true;
}

// True when the record's size is the one its layout gives; a record we never write fits any size.
inline bool MetaFitsLayout(const MetaRecord &r)
{
    const MetaLayout *layout = MetaLayoutOf(r.function);
    if (layout == nullptr)
        return true;
    if (layout->paramWords == MetaPointParams)
        return r.paramWords >= 1 && r.paramWords == 1 + 2 * uint32_t(r.Param(0));
    return r.paramWords == uint32_t(layout->paramWords);
}
