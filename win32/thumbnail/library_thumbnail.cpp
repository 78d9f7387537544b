/*
 * Turns a library held in memory into one square of pixels: a memory file gives the bytes a name,
 * the listing is read through it, the first graphics are imported and the results are drawn
 * together. The deadline reaches a running import through a thread-local pointer, which Watch sets
 * for the length of the import loop and WatchClock reads. FilterError and bad_alloc are turned
 * into return codes.
 */
#include "library_thumbnail.h"

#include <algorithm>
#include <new>
#include <string>

#include "failure.h"
#include "library_pictures.h"
#include "picture.h"
#include "platform/kernel/memory_file.h"
#include "thumbnail_drawing.h"

namespace {

// The import of this thread's thumbnail, whose renderer reports its progress here.
thread_local const ThumbnailDeadline *watched = nullptr;

void WatchClock(int32_t)
{
    // The throw is what breaks off a running import; ImportPictures catches it as Cancelled and
    // ends its loop.
    if (watched && watched->Passed())
        throw FilterError(Cancelled);
}

struct Watch {
    explicit Watch(const ThumbnailDeadline &deadline) { watched = &deadline; }
    ~Watch() { watched = nullptr; }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;
};

// The graphics the thumbnail shows, each imported on its own with the clock watched; one that
// fails keeps its code in `codes` and stops nothing, but the time running out stops them all.
int ImportPictures(const char *library, size_t count, const ThumbnailDeadline &deadline,
                   std::vector<LibraryPicture> &pictures, std::vector<int> &codes)
{
    const Watch watch(deadline);
    for (size_t i = 0; i < count; ++i) {
        if (deadline.Passed())
            return Cancelled;
        LibraryPicture p;
        int code = 0;
        try {
            p.picture = ImportPicture(library, static_cast<int32_t>(i), WatchClock);
            p.drawn = true;
        } catch (FilterError e) {
            code = e;
        } catch (const std::bad_alloc &) {
            code = OutOfMemory;
        }
        if (code == Cancelled)
            return Cancelled;
        if (code != 0)
            p.error = std::string(FailureMessage(code)) + " (" + std::to_string(code) + ")";
        // A failed graphic is pushed too, so that `pictures` and `codes` keep matching indexes, in
        // listing order.
        pictures.push_back(std::move(p));
        codes.push_back(code);
    }
    return 0;
}

}  // namespace

int LibraryThumbnailPixels(std::vector<uint8_t> library, int32_t size, const ThumbnailDeadline &deadline,
                           std::vector<uint8_t> &pixels)
{
    try {
        const PlatformMemoryFile file(std::move(library));
        bool opened = false;
        const Listing listing = ReadLibraryListing(file.Name(), opened, DefaultCodePage);
        if (listing.graphics.empty())
            return BadFileData;
        // With MosaicGraphics at four, a listing of three gives 3 and one of nine gives 4.
        const size_t count = listing.graphics.size() > 1 ? std::min(MosaicGraphics, listing.graphics.size()) : 1;
        std::vector<LibraryPicture> pictures;
        std::vector<int> codes;
        if (const int code = ImportPictures(file.Name(), count, deadline, pictures, codes))
            return code;
        BgraImage image;
        std::string why;
        if (!ThumbnailPixels(pictures, size, image, why)) {
            // The first import failure in listing order is the answer: codes 0, 5, 7 return 5.
            // MetafileFailed is left for when every import succeeded.
            for (const int code : codes)
                if (code != 0)
                    return code;
            return MetafileFailed;
        }
        if (deadline.Passed())
            return Cancelled;
        // The only write to `pixels`, so a nonzero return leaves the caller's vector as it was.
        pixels = std::move(image.bgra);
    } catch (FilterError code) {
        return code;
    } catch (const std::bad_alloc &) {
        return OutOfMemory;
    }
    return 0;
}
