/*
 * Opens a library for the verbs that show several graphics, and imports its first ones. Opening
 * reports failures on stderr and returns an exit status, while importing stores each failure in
 * its picture's entry.
 */
#include "library_pictures.h"

#include <cstdio>
#include <new>

#include "failure.h"
#include "shown_text.h"

int OpenGraphicsLibrary(const char *library, int codePage, LibraryGraphics &out)
{
    bool opened = false;
    std::string why;
    try {
        if (const FilterError code = OpenLibraryGraphics(library, codePage, out, opened, why))
            return ReportOpenFailure(library, code, opened, why);
    } catch (const std::bad_alloc &) {
        // Memory running out while the listing is read ends as a reported status too, not as an
        // exception.
        return ReportFailure(library, OutOfMemory, true);
    }
    if (out.listing.graphics.empty()) {
        std::fprintf(stderr, "kelvara: %s: the library holds no graphics\n", library);
        return 1;
    }
    return 0;
}

std::vector<LibraryPicture> LibraryPictures(const LibraryGraphics &library, size_t limit)
{
    std::vector<LibraryPicture> pictures;
    const std::vector<ListedGraphic> &graphics = library.listing.graphics;
    for (size_t i = 0; i < graphics.size() && i < limit; ++i) {
        LibraryPicture p;
        p.name = ShownText(graphics[i].name);
        FilterError code = 0;
        try {
            p.picture = ImportLibraryGraphic(library, static_cast<int32_t>(i));
            p.drawn = true;
        } catch (FilterError e) {
            code = e;
        } catch (const std::bad_alloc &) {
            // Kept as this graphic's error, so the next ones are still tried; a failed allocation
            // outside this try leaves the function.
            code = OutOfMemory;
        }
        if (!p.drawn)
            p.error = std::string(FailureMessage(code)) + " (" + std::to_string(code) + ")";
        pictures.push_back(std::move(p));
    }
    return pictures;
}
