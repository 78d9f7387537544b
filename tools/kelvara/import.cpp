// kelvara import LIBRARY [--index N | --name NAME] -o OUT: one graphic imported through the
// filter's exports, as a host does it, written as a placeable .wmf or played into an .svg, a
// .png or a .pdf.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "options.h"
#include "output.h"
#include "filter_host.h"
#include "library_path.h"
#ifndef _WIN32
#include "import_library.h"
#endif
#include "picture_file.h"
#include "shown_text.h"
#include "verbs.h"

namespace {

struct ImportArgs {
    const char *library = nullptr;
    const char *out = nullptr;
    int32_t index = 0;
    const char *name = nullptr;       // --name: the graphic by its name instead of its index
    bool hasFormat = false;           // from --format, else from OUT's name
    PictureFormat format = PictureFormat::Svg;
    RasterScale scale;                // --dpi, --size
    bool quiet = false;               // no progress line
    int codePage = DefaultCodePage;   // the names' code page
};

// By the name's ending; stdout gets SVG unless --format says otherwise.
bool FormatOf(const std::string &out, PictureFormat &format)
{
    if (out == "-") {
        format = PictureFormat::Svg;
        return true;
    }
    return PictureFormatOfPath(out, format);
}

#ifdef _WIN32
std::string_view AsText(std::span<const uint8_t> bytes)
{
    return std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}
#endif

std::span<const Option> ImportOptions()
{
    static const std::string format = WrittenFormats(", ", {"wmf", "svg", "png", "pdf"}, " or ") +
                                      ", when OUT's ending does not say";
    static const Option options[] = {
        {"index", 0, "N", "the graphic's index in the library's directory (default 0)"},
        {"name", 0, "NAME", "the first graphic named exactly NAME, instead of --index"},
        {"format", 0, "F", format.c_str()},
        {"dpi", 0, "N", "the PNG's pixels to the inch of the picture (default 96)"},
        {"size", 0, "PX", "the PNG's pixels along its longer edge, instead of --dpi"},
        {"quiet", 'q', nullptr, "no progress line"},
        {"output", 'o', "OUT", "the file to write; - is standard output (SVG unless --format says)"},
    };
    return options;
}

const char *WithArticle(PictureFormat format)
{
    static const char *const names[] = {"a WMF", "an SVG", "a PNG", "a PDF"};
    return names[static_cast<int>(format)];
}

// Options that exclude each other, as the synopsis shows them.
int Exclusive(const Verb &verb, const ParsedArgs &parsed, const char *one, const char *other)
{
    if (parsed.Has(one) && parsed.Has(other))
        return UsageProblem(verb, std::string("--") + one + " and --" + other + " exclude each other");
    return 0;
}

// Empty when the arguments are complete, else the verb's exit status.
std::optional<int> Parse(int argc, char **argv, ImportArgs &args)
{
    const Verb &verb = *FindVerb("import");
    ParsedArgs parsed;
    if (const auto done = ParseArgs(verb, ImportOptions(), argc, argv, parsed))
        return done;
    args.out = parsed.Value("output");
    args.name = parsed.Value("name");
    args.quiet = parsed.Has("quiet");
    if (const char *format = parsed.Value("format")) {
        if (!PictureFormatNamed(format, args.format))
            return UsageProblem(verb, std::string("unknown --format '") + format + "': wmf, svg, png or pdf");
        args.hasFormat = true;
    }
    if (const char *index = parsed.Value("index"))
        if (const int status = NumberOption(verb, "index", index, INT32_MIN, INT32_MAX, args.index))
            return status;
    for (const char *name : {"dpi", "size"})
        if (const char *value = parsed.Value(name))
            if (const int status = NumberOption(verb, name, value, 1, INT32_MAX,
                                                *name == 'd' ? args.scale.dpi : args.scale.longerEdge))
                return status;
    if (const int status = Exclusive(verb, parsed, "index", "name"))
        return status;
    if (const int status = CodePageOption(verb, parsed, args.codePage))
        return status;
    if (const int status = Exclusive(verb, parsed, "dpi", "size"))
        return status;
    if (const int status = CheckOperands(verb, parsed, {"LIBRARY"}))
        return status;
    args.library = parsed.operands[0];
    if (!args.out)
        return UsageProblem(verb, "-o OUT is missing");
    if (!args.hasFormat && !FormatOf(args.out, args.format)) {
        std::fprintf(stderr, "kelvara: %s: OUT must end in %s, or give --format\n", args.out, WrittenFormats(", ", {"wmf", "svg", "png", "pdf"}, " or ", ".").c_str());
        return 2;
    }
    if (std::string why; !PictureFormatWritten(args.format, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", args.out, why.c_str());
        return 2;
    }
    for (const char *name : {"dpi", "size"})
        if (parsed.Has(name) && args.format != PictureFormat::Png)
            return UsageProblem(verb, std::string("--") + name + " does not apply to " + WithArticle(args.format));
    return std::nullopt;
}

#ifndef _WIN32
// On Linux the command imports through libkelvara, as any program does.
int ImportAndWrite(const ImportArgs &args)
{
    return ImportThroughLibrary(
        {args.library, args.out, args.index, args.name, args.format, args.scale, args.quiet, args.codePage});
}
#else
// The SVG written into OUT a buffer at a time as the player makes it, so that the text is never
// held whole; the buffer is had before the file is made.
bool WriteSvgOutput(const char *path, const HostedImport &picture, const SvgSurvey &survey, const std::string &title,
                    std::string &why)
{
    int fd = -1;
    bool ok = true;
    int saved = 0;
    const SvgSink sink = [&](std::string_view chunk) {
        if (ok && !WriteAllToDescriptor(fd, chunk)) {
            ok = false;
            saved = errno;
        }
    };
    SvgText out(sink);
    return WriteOutputFilled(path, [&](int to) {
        fd = to;
        if (!WriteSvg(picture.metafileBits, picture.right, picture.bottom, survey, out, title).empty() && ok) {
            ok = false;  // the survey said it plays: never met
            saved = EINVAL;
        }
        errno = saved;
        return ok;
    }, why);
}

// Imports through the filter's exports and writes OUT; throws bad_alloc when the host's own
// memory runs out.
int ImportAndWrite(ImportArgs &args)
{
    const FilterExports filter = LoadFilter();
    if (!filter.module) {
        std::fprintf(stderr, "kelvara: the filter kelvara.dll or one of its exports is missing\n");
        return 1;
    }
    std::string library;
    if (const int status = LibraryPathForFilter(args.library, library))
        return status;
    if (args.name) {
        const NamedGraphic named = FindGraphicNamed(filter, library.c_str(), args.name, args.codePage);
        if (named.result != 0)
            return ReportFailure(args.library, named.result, true);
        if (named.listed && named.index < 0) {
            std::fprintf(stderr, "kelvara: %s: no graphic is named \"%s\"\n", args.library, args.name);
            return 1;
        }
        args.index = named.listed ? named.index : 0;  // no library: the import says why
    }
    // A .wmf is the header and the metafile's bits as they are: they are written from where
    // the metafile holds them, without a copy.
    KeptMetafile kept;
    const bool keep = args.format == PictureFormat::Wmf;
    // The filter imports only graphics the directory lists: the header or another record's
    // bytes are never a graphic a user wants.
    const HostedImport picture =
        ImportThroughFilter(filter, library.c_str(), args.index, StderrIsTerminal(), args.quiet,
                            keep ? &kept : nullptr, args.codePage);
    if (picture.result != 0)
        return ReportFailure(args.library, picture.result, picture.opened);

    // The placeable header goes out beside the metafile's bits and the SVG as it is made, so
    // that neither is copied once more into a file's worth of bytes.
    std::string why;
    bool written = false;
    const std::string title = ShownName(picture.name, args.codePage);
    if (args.format == PictureFormat::Wmf) {
        const std::vector<uint8_t> header = PlaceableHeader(picture.right, picture.bottom);
        written = WriteOutput(args.out, {AsText(header), AsText(kept.bits)}, why);
    } else if (args.format == PictureFormat::Svg) {
        const SvgSurvey survey = SurveySvg(picture.metafileBits, picture.right, picture.bottom);
        if (!survey.error.empty()) {
            std::fprintf(stderr, "kelvara: %s: %s\n", args.library, survey.error.c_str());
            return 1;
        }
        written = WriteSvgOutput(args.out, picture, survey, title, why);
    } else {
        std::vector<uint8_t> bytes;
        if (!PictureFileBytes(picture.metafileBits, picture.right, picture.bottom, args.format, args.scale, bytes,
                              why, title)) {
            std::fprintf(stderr, "kelvara: %s: %s\n", args.library, why.c_str());
            return 1;
        }
        written = WriteOutput(args.out, bytes, why);
    }
    if (!written) {
        const bool toStdout = std::strcmp(args.out, "-") == 0;
        std::fprintf(stderr, "kelvara: %s: %s\n", toStdout ? "standard output" : args.out, why.c_str());
        return 1;
    }
    return 0;
}
#endif

}  // namespace

int RunImport(int argc, char **argv)
{
    ImportArgs args;
    if (const auto done = Parse(argc, argv, args))
        return *done;
    try {
        return ImportAndWrite(args);
    } catch (const std::bad_alloc &) {
        return ReportOutOfMemory(args.library);
    }
}
