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
