#pragma once
// One graphic of a library replayed into a memory metafile, the way the import entry does it.

#include <cstdint>
#include <string>
#include <vector>

#include "common/errors.h"
#include "filter_host.h"
#include "imported_picture.h"
#include "library/reader.h"

// Renders graphic `index` with DrawGraphic onto a new metafile; throws FilterError.
ImportedPicture ImportPicture(const char *library, int32_t index, ProgressCallback progress);

// A library kept open, its header read, for drawing one record after another: one per worker
// of a conversion. It opens the library it is asked for and keeps it until another is.
struct PictureReader {
    LibraryReader reader;
    std::string path;
    bool open = false;

    PictureReader();
    ~PictureReader();
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;
    void OpenLibrary(const std::string &library);  // throws FilterError or bad_alloc
};

// The record at `recordOffset` of `library` (a listing's offset), drawn by DrawRecord as the
// import draws graphic by index, so that the bits are the same; no fill of the reader's buffer
// reads past `recordEnd` (-1: no limit); its progress goes to `progress`, which may throw
// FilterError(Cancelled) to stop it. With `kept`, the metafile is kept there rather than copied
// into the picture (whose bits then stay empty), for a WMF written from where it lies. Throws
// FilterError.
ImportedPicture ImportPictureAt(PictureReader &from, const std::string &library, int32_t recordOffset,
                                int64_t recordEnd, ProgressCallback progress = nullptr,
                                KeptMetafile *kept = nullptr);

// Where each record of a listing (its offsets, in directory order) ends: where the next begins,
// the last at the end of the file (fileSize; -1 when unknown). -1 where the offsets do not run
// forward (they wrap), so that reads of that record go unbounded.
std::vector<int64_t> RecordEnds(const std::vector<int32_t> &offsets, int64_t fileSize);
