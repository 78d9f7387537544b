// kelvara: the command-line host of the filter. `kelvara VERB ARGS...`; see --help.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "verbs.h"

static const Verb verbs[] = {
    {"list", "LIBRARY [--json]", "list the graphics of a library with their record offsets", RunList},
    ImportVerb,
    {"convert", "LIBRARY -o DIR [--format svg,wmf,png,pdf|both] [--jobs N] [--quiet]", "convert every graphic into a folder of SVG, WMF, PNG or PDF files with a contact sheet and a manifest", RunConvert},
    {"sheet", "LIBRARY -o SHEET.svg|.pdf|.png [--format svg|pdf|png] [--dpi N]", "every graphic of the library on one page at its physical size, named", RunSheet},
    {"thumbnail", "LIBRARY OUT.png [--size N]", "a small PNG of the first graphic, or of the first four, within tight limits on time and memory", RunThumbnail},
};

const Verb *FindVerb(const char *name)
{
    for (const Verb &v : verbs)
        if (std::strcmp(v.name, name) == 0)
            return &v;
    return nullptr;
}

int UsageError(const Verb &verb)
{
    std::fprintf(stderr, "usage: kelvara %s %s\n", verb.name, verb.usage);
    return 2;
}

static void PrintHelp(std::FILE *to)
{
    std::fprintf(to, "usage: kelvara VERB ARGS...\n\nverbs:\n");
    for (const Verb &v : verbs)
        std::fprintf(to, "  kelvara %s %s\n      %s\n", v.name, v.usage, v.summary);
    std::fprintf(to, "\nkelvara --help, or kelvara VERB --help, prints this text; kelvara --version the version.\n");
}

int main(int argc, char **argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintHelp(stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kelvara %s\n", KELVARA_VERSION);
        return 0;
    }
    const Verb *verb = argc >= 2 ? FindVerb(argv[1]) : nullptr;
    if (!verb) {
        PrintHelp(stderr);
        return 2;
    }
    return verb->run(argc - 2, argv + 2);
}
