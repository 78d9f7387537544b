// The 32-bit kelvara.exe imports each graphic through kelvara.dll's exports, as a host does;
// only the directory, which the exports do not tell (the names' bytes, the record offsets), is
// read by the core's reader. The filter's import is the process's one at a time (its progress
// dialog is the process's): the imports take turns, and what comes after them (playing,
// writing) runs side by side.
#include <windows.h>

#include "filter_host.h"
#include "library_graphics.h"
#include "library_path.h"

struct LibraryGraphics::Source {
    std::string filterPath;  // the library's path as the filter's block takes it
};

void LibraryGraphics::Closed::operator()(Source *source) const noexcept { delete source; }

namespace {
SRWLOCK filterTurn = SRWLOCK_INIT;
}

FilterError OpenLibraryGraphics(const char *library, int codePage, LibraryGraphics &out, bool &opened,
                                std::string &why)
{
    LibraryGraphics open;
    open.source.reset(new LibraryGraphics::Source);
    LibraryGraphics::Source &source = *open.source;
    if (const FilterError code = ReadListingForFilter(library, codePage, open.listing, source.filterPath, opened, why))
        return code;
    out = std::move(open);
    return 0;
}

ImportedPicture ImportLibraryGraphic(const LibraryGraphics &library, int32_t index)
{
    const FilterExports filter = LoadFilter();
    if (!filter.module)
        throw FilterError(OutOfMemory);
    HostedImport imported;
    AcquireSRWLockExclusive(&filterTurn);
    try {
        imported = ImportThroughFilter(filter, library.source->filterPath.c_str(), index, ImportDialogs{});
    } catch (...) {
        ReleaseSRWLockExclusive(&filterTurn);
        throw;
    }
    ReleaseSRWLockExclusive(&filterTurn);
    if (imported.result != 0)
        throw FilterError(imported.result);
    ImportedPicture picture;
    picture.metafileBits = std::move(imported.metafileBits);
    picture.right = imported.right;
    picture.bottom = imported.bottom;
    return picture;
}
