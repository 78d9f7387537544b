#pragma once
// A LibraryReader opened on bytes from the writer, closed again at the end of the scope.
//   OpenReader o(lib.Build());  o.r.ReadHeader();
#include "library/reader.h"
#include "writer.h"

struct OpenReader {
    kw::TempFile file;
    LibraryReader r;

    explicit OpenReader(const kw::Bytes &bytes) : file(bytes)
    {
        r.Reset();
        r.Open(file.Path());
    }
    ~OpenReader() { r.Close(); }
    OpenReader(const OpenReader &) = delete;
    OpenReader &operator=(const OpenReader &) = delete;
};

// Positions the reader at the record at `offset` and reads its header as the renderer does,
// without drawing: budget, sizes, lengthBits, width, height and tableBytes; a packed record is
// unpacked and reads switched to its window. Next come the record's operation bytes.
inline void EnterRecord(LibraryReader &r, int32_t offset)
{
    r.Seek(offset, FromStart);
    r.budget = r.ReadS32();
    int32_t unpackedSize = r.ReadS32();
    r.lengthBits = r.ReadU8();
    r.ReadU8();
    r.width = r.ReadU16();
    r.height = r.ReadU16();
    r.Seek(2, FromCurrent);
    uint16_t tableBytes = r.ReadU16();
    r.Seek(6, FromCurrent);
    if (tableBytes) {
        r.Unpack(r.SumChunkSizes(tableBytes), unpackedSize);
        r.BeginWindowReads();
    }
}

// The FilterError that `f` throws, or 0 when it returns.
template <class F>
FilterError ErrorOf(F &&f)
{
    try {
        f();
    } catch (FilterError e) {
        return e;
    }
    return 0;
}
