#include "library_pictures.h"

#include <cstdio>
#include <new>

#include "failure.h"
#include "shown_text.h"

int ReadGraphicsListing(const char *library, int codePage, Listing &listing)
{
    bool opened = false;
    try {
        listing = ReadLibraryListing(library, opened, codePage);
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
    for (size_t i = 0; i < listing.graphics.size() && i < limit; ++i) {
        LibraryPicture p;
        p.name = ShownText(listing.graphics[i].name);
        try {
            p.picture = ImportPicture(library, static_cast<int32_t>(i), nullptr);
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
