// kelvara: the command-line host of the filter. `kelvara VERB ARGS...`; see --help. The same
// verbs on Linux and in kelvara.exe, each synopsis offering the formats the build writes.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "failure.h"
#include "kelvara_version.h"
#include "options.h"
#include "picture_file.h"
#include "verbs.h"

// Joins the names of the formats this build can write, leaving out the rest. `last`, when not
// null, replaces the separator before the final item. With separator ", ", last " or " and prefix
// ".", the names svg, pdf and png give ".svg, .pdf or .png", or ".svg or .png" where PDF is not
// written. A single item gets no separator.
std::string WrittenFormats(const char *separator, std::initializer_list<const char *> names, const char *last,
                           const char *prefix)
{
    std::vector<std::string> written;
    for (const char *name : names) {
        PictureFormat format;
        std::string why;
        if (PictureFormatNamed(name, format) && PictureFormatWritten(format, why))
            written.push_back(prefix + std::string(name));
    }
    std::string out;
    for (size_t i = 0; i < written.size(); ++i)
        out += (i == 0 ? "" : i + 1 == written.size() && last ? last : separator) + written[i];
    return out;
}

namespace {

// The reason a format is not written is dropped, as the usage texts need only yes or no.
bool Writes(PictureFormat format)
{
    std::string why;
    return PictureFormatWritten(format, why);
}

// "a, b or c"
std::string InWords(const std::vector<std::string> &items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return out;
}

// Owns the strings whose c_str() pointers the verb table holds, so it must live as long as the
// table and not change once that is built.
struct VerbTexts {
    std::string importUsage, importSummary, convertUsage, convertSummary, sheetUsage;
};

// Built on the first call and kept until the program ends; later calls return the same object,
// which keeps the pointers taken from it valid.
const VerbTexts &Texts()
{
    static const VerbTexts texts = [] {
        const bool png = Writes(PictureFormat::Png), pdf = Writes(PictureFormat::Pdf);
        VerbTexts t;
        t.importUsage = "LIBRARY [--index N | --name NAME] [--format " + WrittenFormats("|") + "]" +
                        (png ? " [--dpi N | --size PX]" : "") + " [--quiet] -o OUT";
        std::vector<std::string> files{"a placeable .wmf", "an .svg"};
        if (png)
            files.push_back("a .png (--dpi, default 96, or --size of the longer edge)");
        if (pdf)
            files.push_back("a .pdf");
        t.importSummary = "render one graphic to " + InWords(files) + " (OUT - is stdout)";
        t.convertUsage = "PATH... -o DIR [--format " + WrittenFormats(",", {"svg", "wmf", "png", "pdf"}) +
                         "|both] [--update] [--jobs N] [--quiet]";
        const std::string sheets = WrittenFormats("|", {"svg", "pdf", "png"});
        // The usage text already has the dot before the first ending, so the separator brings the
        // dot for the others: svg, pdf and png come out as "SHEET.svg|.pdf|.png".
        const std::string endings = WrittenFormats("|.", {"svg", "pdf", "png"});
        t.sheetUsage = "LIBRARY -o SHEET." + endings + " [--format " + sheets + "]" + (png ? " [--dpi N]" : "");
        std::vector<std::string> kinds{"SVG", "WMF"};
        if (png)
            kinds.push_back("PNG");
        if (pdf)
            kinds.push_back("PDF");
        t.convertSummary = "convert every graphic of a library, or of every library in folders, into " + InWords(kinds) +
                           " files with contact sheets and manifests";
        return t;
    }();
    return texts;
}

// The one table of verbs, which dispatch, the help and the unknown-verb message all read; its
// order is the order they print. It never changes after it is built, so pointers to its entries
// stay valid.
const std::vector<Verb> &Verbs()
{
    static const std::vector<Verb> verbs = [] {
        const VerbTexts &t = Texts();
        return std::vector<Verb>{
            {"list", "LIBRARY [--json]", "list the graphics of a library with their record offsets", RunList},
            {"import", t.importUsage.c_str(), t.importSummary.c_str(), RunImport},
            {"convert", t.convertUsage.c_str(), t.convertSummary.c_str(), RunConvert},
            {"sheet", t.sheetUsage.c_str(), "every graphic of the library on one page at its physical size, named",
             RunSheet},
            {"thumbnail", "LIBRARY OUT.png [--size N]",
             "a small PNG of the first graphic, or of the first four, within tight limits on time and memory",
             RunThumbnail},
            {"view", "LIBRARY", "show the library in the viewer page, in the default browser", RunView},
        };
    }();
    return verbs;
}

// Each usage line is shown without its leading "usage: " by starting that many characters in, so
// UsageLine must go on beginning with exactly that text. Its temporary string lives until the
// fprintf call is over.
void PrintHelp(std::FILE *to)
{
    std::fprintf(to, "usage: kelvara VERB ARGS...\n\nverbs:\n");
    for (const Verb &v : Verbs())
        std::fprintf(to, "  %s\n      %s\n", UsageLine(v).c_str() + std::strlen("usage: "), v.summary);
    std::fprintf(to, "\nkelvara --help prints this text, kelvara VERB --help the verb's options; kelvara --version "
                     "the version.\n");
}

// What is not a verb: named, then the verbs there are.
int UnknownVerb(const char *given)
{
    std::fprintf(stderr, "kelvara: %s '%s'\nusage: kelvara VERB ARGS...   (VERB: ",
                 given[0] == '-' ? "unknown option" : "unknown verb", given);
    const std::vector<Verb> &verbs = Verbs();
    // The last verb is recognised by its address, so the loop must go by reference: a copy would
    // never match, and the closing text would not be printed.
    for (const Verb &v : verbs)
        std::fprintf(stderr, "%s%s", v.name, &v == &verbs.back() ? "; kelvara --help describes them)\n" : ", ");
    // The same status as for a command without arguments; 1 is for failures while running.
    return 2;
}

}  // namespace

// Matches the whole name, case included, and returns null when there is no such verb. RunList
// dereferences the result for "list" unchecked, so that name must stay in the table.
const Verb *FindVerb(const char *name)
{
    for (const Verb &v : Verbs())
        if (std::strcmp(v.name, name) == 0)
            return &v;
    return nullptr;
}

// The verb's status, unless what it wrote to standard output did not all arrive. A verb
// reports its own failures with the library they concern; what escapes it is reported here.
int RunCommand(int argc, char **argv)
{
    int status = 0;
    try {
        if (argc < 2) {
            // Without arguments the help is an error message, on stderr with status 2; asked for
            // with --help it goes to stdout with status 0.
            PrintHelp(stderr);
            return 2;
        } else if ((std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
            PrintHelp(stdout);
        } else if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("kelvara %s\n", KELVARA_VERSION_STRING);
        } else if (const Verb *verb = FindVerb(argv[1])) {
            // The verb gets only what follows its name: `kelvara list a.lib --json` runs RunList
            // with argc 2, argv[0] being "a.lib".
            status = verb->run(argc - 2, argv + 2);
        } else {
            return UnknownVerb(argv[1]);
        }
        // What went through stdio (the help texts) is checked here; the verbs check their own.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            // The flush brings out a write error still hidden in the buffer, and ferror one from
            // earlier output. Either replaces the verb's own status with 1.
            std::fprintf(stderr, "kelvara: standard output: %s\n", std::strerror(errno));
            return 1;
        }
    } catch (const std::bad_alloc &) {
        // Must come before the std::exception handler, which would otherwise take bad_alloc as
        // well. With no library known at this level, the verb's name stands in the message.
        return ReportOutOfMemory(argc >= 2 ? argv[1] : "kelvara");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelvara: %s\n", e.what());
        return 1;
    }
    return status;
}

#ifndef _WIN32
int main(int argc, char **argv) { return RunCommand(argc, argv); }
#endif
