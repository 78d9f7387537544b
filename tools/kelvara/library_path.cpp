/*
 * Turns a library's path into the 8-bit form the filter opens, then either hands that path over or
 * reads the listing through it. An empty path means there is none.
 */
#include "library_path.h"

#include <cstdio>

#include "failure.h"
#include "filter_host.h"

int LibraryPathForFilter(const char *library, std::string &bytes)
{
    FilterPath path = PathForFilter(library);
    if (!path.bytes.empty()) {
        bytes = std::move(path.bytes);
        return 0;
    }
    if (path.why.empty())
        return ReportFailure(library, OutOfMemory, false);
    std::fprintf(stderr, "kelvara: %s: %s\n", library, path.why.c_str());
    return 1;
}

FilterError ReadListingForFilter(const char *library, int codePage, Listing &listing, std::string &filterPath,
                                 bool &opened, std::string &why)
{
    FilterPath path = PathForFilter(library);
    why = std::move(path.why);
    opened = false;
    if (path.bytes.empty())
        return OutOfMemory;  // never opened: "cannot open file", unless `why` tells more
    try {
        listing = ReadLibraryListing(path.bytes.c_str(), opened, codePage);
    } catch (FilterError code) {
        return code;
    }
    // Set only once the listing has been read, so after a failure the caller's `filterPath` is
    // what it was.
    filterPath = std::move(path.bytes);
    return 0;
}
