/*
 * Opens a library through libkelvara and copies its directory out of the handle. OpenListedLibrary
 * gives the handle that ListingOf then reads; the listing has its own strings.
 */
#include "library_listing.h"

#include <cerrno>

kelvara_open_options OpenOptions(int codePage, std::string &label)
{
    label = std::to_string(codePage);
    kelvara_open_options options{};
    options.size = sizeof options;
    options.codepage = label.c_str();
    return options;
}

FilterError OpenListedLibrary(const char *library, int codePage, OpenedLibrary &handle, bool &opened)
{
    std::string label;
    const kelvara_open_options options = OpenOptions(codePage, label);
    kelvara_library *made = nullptr;
    // Zeroed so that the test after the call sees only an errno set by this opening.
    errno = 0;
    const int code = kelvara_open_file(library, &options, &made);
    // errno tells of the one failure that is the file's own: it could not be opened or read.
    opened = !(code == OutOfMemory && errno != 0);
    // Handed over on failure as well: `handle` closes what it held before, and whatever the call
    // left in `made` has an owner.
    handle.reset(made);
    return code;
}

Listing ListingOf(const kelvara_library *library)
{
    Listing listing;
    listing.name = kelvara_library_decoded_name(library);
    listing.bytes = kelvara_library_raw_name(library);
    listing.kind = static_cast<GraphicKind>(kelvara_library_kind(library));
    const int count = kelvara_graphic_count(library);
    listing.graphics.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int32_t offset = 0;
        kelvara_graphic_offset(library, i, &offset);  // i is listed: never fails
        listing.graphics.push_back({kelvara_graphic_decoded_name(library, i), kelvara_graphic_raw_name(library, i), offset});
    }
    return listing;
}
