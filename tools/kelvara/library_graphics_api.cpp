// Linux and the WebAssembly module read a library through libkelvara, as any program does: the
// listing from the handle, each graphic's metafile from its WMF rendering. The handle draws a
// graphic from its record with readers of its own, for any number of threads at once.
#include "library_graphics.h"

#include <new>
#include <vector>

#include "kelvara.h"
#include "library_listing.h"
#include "placeable.h"

struct LibraryGraphics::Source {
    OpenedLibrary handle;
};

void LibraryGraphics::Closed::operator()(Source *source) const noexcept { delete source; }

FilterError OpenLibraryGraphics(const char *library, int codePage, LibraryGraphics &out, bool &opened,
                                std::string &why)
{
    why.clear();
    LibraryGraphics open;
    open.source.reset(new LibraryGraphics::Source);
    if (const FilterError code = OpenListedLibrary(library, codePage, open.source->handle, opened))
        return code;
    open.listing = ListingOf(open.source->handle.get());
    out = std::move(open);
    return 0;
}

namespace {

// A failed allocation is the rendering's Out of memory: the call catches it.
int Append(void *user, const void *bytes, size_t length)
{
    auto &to = *static_cast<std::vector<uint8_t> *>(user);
    const auto *from = static_cast<const uint8_t *>(bytes);
    to.insert(to.end(), from, from + length);
    return 0;
}

}  // namespace

// The metafile is what follows the WMF's placeable header; the size is known once it is rendered.
ImportedPicture ImportLibraryGraphic(const LibraryGraphics &library, int32_t index)
{
    const kelvara_library *handle = library.source->handle.get();
    kelvara_render_options options{};
    options.size = sizeof options;
    options.format = KELVARA_FORMAT_WMF;
    std::vector<uint8_t> wmf;
    if (const int code = kelvara_render(handle, index, &options, Append, &wmf))
        throw FilterError(code);
    kelvara_size size{};
    if (const int code = kelvara_graphic_size(handle, index, &size))
        throw FilterError(code);
    ImportedPicture picture;
    wmf.erase(wmf.begin(), wmf.begin() + static_cast<std::ptrdiff_t>(PlaceableHeaderBytes));
    picture.metafileBits = std::move(wmf);
    picture.right = size.width;
    picture.bottom = size.height;
    return picture;
}
