// The pictures of sheet and thumbnail through libkelvara, as any program reads a library
// (library_pictures.h). Linux only: kelvara.exe has no libkelvara.
#include <cerrno>
#include <cstdio>
#include <new>

#include "failure.h"
#include "library_pictures.h"
#include "placeable.h"

// `options.codepage` points into `label`, so the caller must keep `label` alive and unchanged
// until the open call has returned. Code page 1252 gives the label "1252".
kelvara_open_options OpenOptions(int codePage, std::string &label)
{
    label = std::to_string(codePage);
    kelvara_open_options options{};
    options.size = sizeof options;
    options.codepage = label.c_str();
    return options;
}

OpenedLibrary OpenGraphicsLibrary(const char *library, int codePage, int &status)
{
    kelvara_library *opened = nullptr;
    std::string label;
    const kelvara_open_options options = OpenOptions(codePage, label);
    // Cleared first, so that a nonzero errno after the call cannot be left over from something
    // earlier.
    errno = 0;
    const int code = kelvara_open_file(library, &options, &opened);
    status = 0;
    if (code != 0) {
        // The last argument becomes false only for OutOfMemory with errno set, which means the
        // file itself could not be had; OutOfMemory with errno still 0 is reported as a failure of
        // memory.
        status = ReportFailure(library, code, !(code == OutOfMemory && errno != 0));
        return nullptr;
    }
    // Ownership is taken before the count is tested, so the early return for an empty library
    // closes the handle too.
    OpenedLibrary owned(opened);
    if (kelvara_graphic_count(opened) == 0) {
        std::fprintf(stderr, "kelvara: %s: the library holds no graphics\n", library);
        status = 1;
        return nullptr;
    }
    return owned;
}

namespace {

// The rendering's sink: `user` is the vector handed to kelvara_render, and each piece goes at its
// end, so the output may come in any number of pieces. Returning 0 reports success.
int Append(void *user, const void *bytes, size_t length)
{
    auto &to = *static_cast<std::vector<uint8_t> *>(user);
    const auto *from = static_cast<const uint8_t *>(bytes);
    to.insert(to.end(), from, from + length);
    return 0;
}

// Graphic `index` as the metafile that follows its WMF's placeable header, and its bounds.
FilterError ImportThroughLibrary(const kelvara_library *library, int index, ImportedPicture &picture)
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
    // ImportedPicture holds the standard metafile alone, so the placeable header at the front is
    // left out of the copy.
    picture.metafileBits.assign(wmf.begin() + static_cast<std::ptrdiff_t>(PlaceableHeaderBytes), wmf.end());
    picture.right = size.width;
    picture.bottom = size.height;
    return 0;
}

}  // namespace

std::vector<LibraryPicture> LibraryPictures(const kelvara_library *library, size_t limit)
{
    std::vector<LibraryPicture> pictures;
    const size_t count = static_cast<size_t>(kelvara_graphic_count(library));
    for (size_t i = 0; i < count && i < limit; ++i) {
        LibraryPicture p;
        p.name = kelvara_graphic_name(library, static_cast<int>(i));
        const FilterError code = ImportThroughLibrary(library, static_cast<int>(i), p.picture);
        // A graphic that fails is still added, with its message and code, so entry i of the result
        // stays graphic i of the library.
        p.drawn = code == 0;
        if (code != 0)
            p.error = std::string(FailureMessage(code)) + " (" + std::to_string(code) + ")";
        pictures.push_back(std::move(p));
    }
    return pictures;
}
