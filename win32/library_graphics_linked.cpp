// The 64-bit kelvara.exe links the core (libkelvara does not build for Windows): the directory is
// read by the core's reader, and each graphic drawn from its record with readers kept open for the
// library, lent one to each thread that imports at once.
#include <new>

#include "file_status.h"
#include "library_graphics.h"
#include "library_path.h"
#include "picture.h"
#include "record_readers.h"

struct LibraryGraphics::Source {
    explicit Source(std::string path) : readers(std::move(path)) {}
    RecordReaders readers;
    std::vector<int32_t> recordOffsets;  // each listed graphic's
    std::vector<int64_t> recordEnds;     // where each record ends, -1 where the listing cannot say
};

void LibraryGraphics::Closed::operator()(Source *source) const noexcept { delete source; }

FilterError OpenLibraryGraphics(const char *library, int codePage, LibraryGraphics &out, bool &opened,
                                std::string &why)
{
    LibraryGraphics open;
    std::string path;
    if (const FilterError code = ReadListingForFilter(library, codePage, open.listing, path, opened, why))
        return code;
    open.source.reset(new LibraryGraphics::Source(std::move(path)));
    std::vector<int32_t> &offsets = open.source->recordOffsets;
    for (const ListedGraphic &g : open.listing.graphics)
        offsets.push_back(g.offset);
    open.source->recordEnds = RecordEnds(offsets, FileSize(library));
    out = std::move(open);
    return 0;
}

ImportedPicture ImportLibraryGraphic(const LibraryGraphics &library, int32_t index)
{
    const LibraryGraphics::Source &source = *library.source;
    if (index < 0 || static_cast<size_t>(index) >= source.recordOffsets.size())
        throw FilterError(BadFileData);
    const size_t i = static_cast<size_t>(index);
    return source.readers.Import(source.recordOffsets[i], source.recordEnds[i]);
}
