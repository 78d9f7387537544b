#include "library_pictures.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "failure.h"
#include "file_status.h"
#include "library_path.h"
#include "picture.h"
#include "shown_text.h"

int ReadGraphicsListing(const char *library, int codePage, Listing &listing)
{
    bool opened = false;
    std::string path;
    if (const int status = LibraryPathForFilter(library, path))
        return status;
    try {
        listing = ReadLibraryListing(path.c_str(), opened, codePage);
    } catch (FilterError e) {
        return ReportFailure(library, e, opened);
    } catch (const std::bad_alloc &) {
        return ReportFailure(library, OutOfMemory, true);
    }
    if (listing.graphics.empty()) {
        std::fprintf(stderr, "kelvara: %s: the library holds no graphics\n", library);
        return 1;
    }
    return 0;
}

std::vector<LibraryPicture> ImportLibraryPictures(const char *library, const Listing &listing, size_t limit)
{
    std::vector<LibraryPicture> pictures;
    std::vector<int32_t> offsets;
    for (const ListedGraphic &g : listing.graphics)
        offsets.push_back(g.offset);
    const std::vector<int64_t> ends = RecordEnds(offsets, FileSize(library));
    PictureReader reader;
    for (size_t i = 0; i < listing.graphics.size() && i < limit; ++i) {
        LibraryPicture p;
        p.name = ShownText(listing.graphics[i].name);
        try {
            p.picture = ImportListedPicture(reader, library, static_cast<int32_t>(i), offsets[i], ends[i]);
            p.drawn = true;
        } catch (FilterError code) {
            p.error = std::string(FailureMessage(code)) + " (" + std::to_string(code) + ")";
        } catch (const std::bad_alloc &) {
            p.error = std::string(FailureMessage(OutOfMemory)) + " (" + std::to_string(OutOfMemory) + ")";
        }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

