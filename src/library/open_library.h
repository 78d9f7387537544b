#pragma once
// The one way the filter touches a library file: a fresh reader is reset and opened, does its
// work, and is closed on every way out once the open has succeeded. A thrown FilterError ends
// the work and becomes the result (0 when the work finished).

#include <new>

#include "library/reader.h"

template <class Work>
FilterError WithOpenLibrary(const char *path, Work work)
{
    LibraryReader reader;
    reader.Reset();
    try {
        reader.Open(path);
        struct Closer {
            LibraryReader &reader;
            ~Closer() { reader.Close(); }
        } closer{reader};
        work(reader);
    } catch (FilterError code) {
        return code;
    } catch (const std::bad_alloc &) {
        return OutOfMemory;
    }
    return 0;
}
