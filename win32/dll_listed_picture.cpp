// The 32-bit kelvara.exe imports each graphic through kelvara.dll's exports, as a host does. The
// filter's import is the process's one at a time (its progress dialog is the process's): the
// imports take turns, and what comes after them (playing, writing) runs side by side.
#include <windows.h>

#include "filter_host.h"
#include "picture.h"

namespace {
SRWLOCK filterTurn = SRWLOCK_INIT;
}

ImportedPicture ImportListedPicture(PictureReader &, const std::string &library, int32_t index, int32_t, int64_t)
{
    const FilterExports filter = LoadFilter();
    if (!filter.module)
        throw FilterError(OutOfMemory);
    const std::string path = PathForFilter(library.c_str()).bytes;
    if (path.empty())
        throw FilterError(OutOfMemory);
    HostedImport imported;
    AcquireSRWLockExclusive(&filterTurn);
    try {
        imported = ImportThroughFilter(filter, path.c_str(), index, ImportDialogs{});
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
