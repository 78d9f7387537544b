// kelvara list LIBRARY [--json]: the library's name and kind and its graphics with their record
// offsets, read by the directory walk that fills the picker's list.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "code_page.h"
#include "failure.h"
#include "listing.h"
#include "output.h"
#include "verbs.h"

int RunList(int argc, char **argv)
{
    const Verb &verb = *FindVerb("list");
    const char *path = nullptr;
    bool json = false, options = true;
    int codePage = DefaultCodePage;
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

    // The whole text is made before any of it is written, so a failure leaves no half listing.
    std::string text;
    try {
        bool opened = false;
        try {
            const Listing listing = ReadLibraryListing(path, opened, codePage);
            text = json ? ListingJson(listing) : ListingText(listing);
        } catch (FilterError e) {
            return ReportFailure(path, e, opened);
        }
    } catch (const std::bad_alloc &) {
        return ReportOutOfMemory(path);
    }
    std::string why;
    if (!WriteStandardOutput(text, why)) {
        std::fprintf(stderr, "kelvara: standard output: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
