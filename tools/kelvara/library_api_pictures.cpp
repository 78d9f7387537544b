// The pictures of sheet and thumbnail through libkelvara, as any program reads a library
// (library_pictures.h). Linux only: kelvara.exe has no libkelvara.
#include <cstdio>
#include <new>

#include "failure.h"
#include "library_pictures.h"
#include "placeable.h"

OpenedLibrary OpenGraphicsLibrary(const char *library, int codePage, int &status)
{
    OpenedLibrary owned;
    bool opened = false;
    status = 0;
    if (const FilterError code = OpenListedLibrary(library, codePage, owned, opened)) {
        status = ReportFailure(library, code, opened);
        return nullptr;
    }
    if (kelvara_graphic_count(owned.get()) == 0) {
        std::fprintf(stderr, "kelvara: %s: the library holds no graphics\n", library);
        status = 1;
        return nullptr;
    }
    return owned;
}

namespace {

int Append(void *user, const void *bytes, size_t length)
{
    auto &to = *static_cast<std::vector<uint8_t> *>(user);
    const auto *from = static_cast<const uint8_t *>(bytes);
    to.insert(to.end(), from, from + length);
    return 0;
}

}  // namespace

// The metafile is what follows the WMF's placeable header.
FilterError ImportGraphic(const kelvara_library *library, int index, ImportedPicture &picture)
{
    kelvara_render_options options{};
    options.size = sizeof options;
    options.format = KELVARA_FORMAT_WMF;
    std::vector<uint8_t> wmf;
    kelvara_size size{};
    if (const int code = kelvara_render(library, index, &options, Append, &wmf))
        return code;
    if (const int code = kelvara_graphic_size(library, index, &size))
        return code;
    picture.metafileBits.assign(wmf.begin() + static_cast<std::ptrdiff_t>(PlaceableHeaderBytes), wmf.end());
    picture.right = size.width;
    picture.bottom = size.height;
    return 0;
}

std::vector<LibraryPicture> LibraryPictures(const kelvara_library *library, size_t limit)
{
    std::vector<LibraryPicture> pictures;
    const size_t count = static_cast<size_t>(kelvara_graphic_count(library));
    for (size_t i = 0; i < count && i < limit; ++i) {
        LibraryPicture p;
        p.name = kelvara_graphic_name(library, static_cast<int>(i));
        const FilterError code = ImportGraphic(library, static_cast<int>(i), p.picture);
        p.drawn = code == 0;
        if (code != 0)
            p.error = std::string(FailureMessage(code)) + " (" + std::to_string(code) + ")";
        pictures.push_back(std::move(p));
    }
    return pictures;
}
