// kelvara list LIBRARY [--json]: the library's name and kind and its graphics with their record
// offsets, read by the directory walk that fills the picker's list.
#include <cstdio>
#include <cstring>

#include "failure.h"
#include "listing.h"
#include "verbs.h"

int RunList(int argc, char **argv)
{
    const Verb &verb = *FindVerb("list");
    const char *path = nullptr;
    bool json = false, options = true;
    for (int i = 0; i < argc; ++i) {
        if (options && std::strcmp(argv[i], "--") == 0) {
            options = false;
            continue;
        }
        if (!options) {
            if (path)
                return UsageError(verb);
            path = argv[i];
            continue;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return PrintVerbHelp(verb);
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (argv[i][0] == '-' || path)
            return UsageError(verb);
        else
            path = argv[i];
    }
    if (!path)
        return UsageError(verb);

    Listing listing;
    bool opened = false;
    try {
        listing = ReadLibraryListing(path, opened);
    } catch (FilterError e) {
        return ReportFailure(path, e, opened);
    }
    std::fputs((json ? ListingJson(listing) : ListingText(listing)).c_str(), stdout);
    return 0;
}
