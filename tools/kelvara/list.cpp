// kelvara list LIBRARY [--json]: the library's name and kind and its graphics with their record
// offsets, as the library is read for its graphics (library_graphics.h).
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "code_page.h"
#include "failure.h"
#include "library_graphics.h"
#include "listing.h"
#include "options.h"
#include "output.h"
#include "verbs.h"

namespace {

constexpr Option ListOptions[] = {
    {"json", 0, nullptr, "the listing as JSON"},
};

}  // namespace

int RunList(int argc, char **argv)
{
    const Verb &verb = *FindVerb("list");
    ParsedArgs args;
    if (const auto done = ParseArgs(verb, ListOptions, argc, argv, args))
        return *done;
    if (const int status = CheckOperands(verb, args, {"LIBRARY"}))
        return status;
    int codePage = DefaultCodePage;
    if (const int status = CodePageOption(verb, args, codePage))
        return status;
    const char *path = args.operands[0];
    const bool json = args.Has("json");

    // The whole text is made before any of it is written, so a failure leaves no half listing.
    std::string text;
    try {
        bool opened = false;
        std::string why;
        LibraryGraphics library;
        if (const FilterError code = OpenLibraryGraphics(path, codePage, library, opened, why))
            return ReportOpenFailure(path, code, opened, why);
        text = json ? ListingJson(library.listing) : ListingText(library.listing);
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
