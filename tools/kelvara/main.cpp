// kelvara: the command-line host of the filter. `kelvara VERB ARGS...`; see --help.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>

#include "failure.h"
#include "options.h"
#include "verbs.h"

static const Verb verbs[] = {
    {"list", "LIBRARY [--json]", "list the graphics of a library with their record offsets", RunList},
    ImportVerb,
    {"convert", "PATH... -o DIR [--format svg,wmf,png,pdf|both] [--update] [--jobs N] [--quiet]", "convert every graphic of a library, or of every library in folders, into SVG, WMF, PNG or PDF files with contact sheets and manifests", RunConvert},
    {"sheet", "LIBRARY -o SHEET.svg|.pdf|.png [--format svg|pdf|png] [--dpi N]", "every graphic of the library on one page at its physical size, named", RunSheet},
    {"thumbnail", "LIBRARY OUT.png [--size N]", "a small PNG of the first graphic, or of the first four, within tight limits on time and memory", RunThumbnail},
    ViewVerb,
};

const Verb *FindVerb(const char *name)
{
    for (const Verb &v : verbs)
        if (std::strcmp(v.name, name) == 0)
            return &v;
    return nullptr;
}

static void PrintHelp(std::FILE *to)
{
    std::fprintf(to, "usage: kelvara VERB ARGS...\n\nverbs:\n");
    for (const Verb &v : verbs)
        std::fprintf(to, "  %s\n      %s\n", UsageLine(v).c_str() + std::strlen("usage: "), v.summary);
    std::fprintf(to, "\nkelvara --help prints this text, kelvara VERB --help the verb's options; kelvara --version "
                     "the version.\n");
}

// What is not a verb: named, then the verbs there are.
static int UnknownVerb(const char *given)
{
    std::fprintf(stderr, "kelvara: %s '%s'\nusage: kelvara VERB ARGS...   (VERB: ",
                 given[0] == '-' ? "unknown option" : "unknown verb", given);
    for (const Verb &v : verbs)
        std::fprintf(stderr, "%s%s", v.name, &v == std::end(verbs) - 1 ? "; kelvara --help describes them)\n" : ", ");
    return 2;
}

// The verb's status, unless what it wrote to standard output did not all arrive. A verb
// reports its own failures with the library they concern; what escapes it is reported here.
static int RunVerb(int argc, char **argv)
{
    int status = 0;
    try {
        if (argc < 2) {
            PrintHelp(stderr);
            return 2;
        } else if ((std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
            PrintHelp(stdout);
        } else if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("kelvara %s\n", KELVARA_VERSION);
        } else if (const Verb *verb = FindVerb(argv[1])) {
            status = verb->run(argc - 2, argv + 2);
        } else {
            return UnknownVerb(argv[1]);
        }
        // What went through stdio (the help texts) is checked here; the verbs check their own.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "kelvara: standard output: %s\n", std::strerror(errno));
            return 1;
        }
    } catch (const std::bad_alloc &) {
        return ReportOutOfMemory(argc >= 2 ? argv[1] : "kelvara");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelvara: %s\n", e.what());
        return 1;
    }
    return status;
}

int main(int argc, char **argv) { return RunVerb(argc, argv); }
