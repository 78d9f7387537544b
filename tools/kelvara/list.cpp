// kelvara list LIBRARY [--json]: the library's name and kind and its graphics with their record
// offsets, read by the directory walk that fills the picker's list.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "failure.h"
#include "json_text.h"
#include "listing.h"
#include "verbs.h"

namespace {

// Names go to a terminal as they are, except control characters, which could steer it.
std::string Printable(const std::string &name)
{
    std::string out = name;
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

void PrintPlain(const Listing &l)
{
    std::printf("library: %s\nkind: %s\ngraphics: %zu\n", Printable(l.name).c_str(), KindName(l.kind), l.graphics.size());
    for (size_t i = 0; i < l.graphics.size(); ++i)
        std::printf("%zu\t%s\t%ld\n", i, Printable(l.graphics[i].name).c_str(), static_cast<long>(l.graphics[i].offset));
}

void PrintJson(const Listing &l)
{
    std::string out = "{\"name\": " + JsonStringOfBytes(l.name) + ", \"kind\": \"" + KindName(l.kind) +
                      "\", \"count\": " + std::to_string(l.graphics.size()) + ", \"graphics\": [";
    for (size_t i = 0; i < l.graphics.size(); ++i) {
        out += i ? ", " : "";
        out += "{\"index\": " + std::to_string(i) + ", \"name\": " + JsonStringOfBytes(l.graphics[i].name) +
               ", \"offset\": " + std::to_string(l.graphics[i].offset) + "}";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
}

}  // namespace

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
    json ? PrintJson(listing) : PrintPlain(listing);
    return 0;
}
