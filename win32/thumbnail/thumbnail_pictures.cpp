/*
 * Turns a library's bytes into metafiles by giving them a name as an in-memory file, listing its
 * graphics through that name, then importing the first few in order. The deadline is checked
 * before each import and, through a thread-local pointer, from the progress callback during one.
 * One graphic's failure is stored in its own entry, while a failed listing or a passed deadline
 * ends the call, leaving entries already added in place.
 */
#include "thumbnail_pictures.h"

#include <new>

#include "listing.h"
#include "picture.h"
#include "platform/kernel/memory_file.h"

namespace {

constexpr size_t MosaicGraphics = 4;

// The import of this thread's thumbnail, whose renderer reports its progress here.
thread_local const ThumbnailDeadline *watched = nullptr;

void WatchClock(int32_t)
{
    if (watched && watched->Passed())
        throw FilterError(Cancelled);
}

}  // namespace

int ThumbnailPictures(std::vector<uint8_t> library, const ThumbnailDeadline &deadline,
                      std::vector<ThumbnailPicture> &pictures)
{
    try {
        const PlatformMemoryFile file(std::move(library));
        bool opened = false;
        const Listing listing = ReadLibraryListing(file.Name(), opened, DefaultCodePage);
        if (listing.graphics.empty())
            return BadFileData;
        // With three graphics the count is 4, and the loop's second condition stops it at 3.
        const size_t count = listing.graphics.size() > 1 ? MosaicGraphics : 1;
        // Clears the pointer on every exit, thrown ones included, so it never outlives the
        // caller's deadline.
        struct Watch {
            explicit Watch(const ThumbnailDeadline &d) { watched = &d; }
            ~Watch() { watched = nullptr; }
        } watch(deadline);
        for (size_t i = 0; i < count && i < listing.graphics.size(); ++i) {
            if (deadline.Passed())
                return Cancelled;
            ThumbnailPicture p;
            try {
                ImportedPicture imported = ImportPicture(file.Name(), static_cast<int32_t>(i), WatchClock);
                p.metafileBits = std::move(imported.metafileBits);
                p.right = imported.right;
                p.bottom = imported.bottom;
            } catch (FilterError code) {
                // Stored as an ordinary failure, a cancel during the last graphic would end the
                // loop and return 0.
                if (code == Cancelled)
                    return Cancelled;
                p.code = code;
            } catch (const std::bad_alloc &) {
                p.code = OutOfMemory;
            }
            pictures.push_back(std::move(p));
        }
    } catch (FilterError code) {
        return code;
    } catch (const std::bad_alloc &) {
        return OutOfMemory;
    }
    return 0;
}
