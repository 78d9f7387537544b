#pragma once
// The 16-bit Windows metafile as GDI records it: the header's constants and the record functions
// our recorder writes. Shared by the recorder, the test describer and the SVG player; constants
// only, so it builds anywhere (the names differ from <wingdi.h>'s META_ macros on purpose).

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

// The record's name as Windows' headers spell it (without META_), or null for one we never write.
constexpr const char *MetaFunctionName(uint16_t function)
{
    switch (function) {
    case MetaEof: return "EOF";
    case MetaSetMapMode: return "SETMAPMODE";
    case MetaSetPolyFillMode: return "SETPOLYFILLMODE";
    case MetaSetWindowOrg: return "SETWINDOWORG";
    case MetaSetWindowExt: return "SETWINDOWEXT";
    case MetaSetViewportOrg: return "SETVIEWPORTORG";
    case MetaSetViewportExt: return "SETVIEWPORTEXT";
    case MetaIntersectClipRect: return "INTERSECTCLIPRECT";
    case MetaPatBlt: return "PATBLT";
    case MetaCreatePenIndirect: return "CREATEPENINDIRECT";
    case MetaCreateBrushIndirect: return "CREATEBRUSHINDIRECT";
    case MetaSelectObject: return "SELECTOBJECT";
    case MetaDeleteObject: return "DELETEOBJECT";
    case MetaPolygon: return "POLYGON";
    case MetaPolyline: return "POLYLINE";
    default: return nullptr;
    }
}
