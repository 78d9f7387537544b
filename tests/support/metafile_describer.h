#pragma once
// Turns the bits of a 16-bit metafile into readable lines, one per record, so that a test states
// the records it expects:
//   SETMAPMODE 8                 SETPOLYFILLMODE 1
//   SETWINDOWEXT 12000 -6000     SETWINDOWORG 0 6000        (x y, as passed to the call)
//   SETVIEWPORTEXT 100 100       SETVIEWPORTORG 10 20
//   INTERSECTCLIPRECT 10 20 111 141                         (left top right bottom)
//   PATBLT 10 20 101 121 rop=00f00021                       (x y width height)
//   CREATEPENINDIRECT style=0 width=36 color=0000ff         (COLORREF in hex, 0x00BBGGRR)
//   CREATEBRUSHINDIRECT style=0 color=ff8000                (" hatch=N" only when not 0)
//   SELECTOBJECT 1               DELETEOBJECT 1
//   POLYGON 4: 0,0 10,0 10,10 0,10                          POLYLINE 0:
//   EOF
// Anything else is shown as "RECORD 0x1234 words=5: 0001 0002"; a header or record that does
// not fit its layout or the data gives a line starting with "MALFORMED", and the description
// stops there. Bytes after the EOF record give a line "TRAILING n bytes".

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/metafile_format.h"
#include "platform/win32.h"

struct MetafileDescription {
    MetaHeader header;
    std::vector<std::string> records;
};

MetafileDescription DescribeMetafile(const std::vector<uint8_t> &bits);

// The bits GDI hands out for a closed metafile.
inline std::vector<uint8_t> MetafileBits(HMETAFILE metafile)
{
    std::vector<uint8_t> bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}
