// kelvara import LIBRARY [--index N | --name NAME] -o OUT: one graphic imported through the
// filter's exports, as a host does it, written as a placeable .wmf or played into an .svg, a
// .png or a .pdf.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "output.h"
#include "filter_host.h"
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
    const size_t dot = out.rfind('.');
    return dot != std::string::npos && PictureFormatNamed(out.substr(dot + 1), format);
}

bool ParseIndex(const char *text, int32_t &index)
{
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    index = static_cast<int32_t>(v);
    return true;
}

std::string_view AsText(std::span<const uint8_t> bytes)
{
    return std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

bool ParsePositive(const char *text, int32_t &value) { return ParseIndex(text, value) && value > 0; }

// 0 when the arguments are complete, else the exit status for a usage error.
int Parse(int argc, char **argv, ImportArgs &args)
{
    const Verb &verb = *FindVerb("import");
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        const char *a = argv[i];
        if (options && std::strcmp(a, "--") == 0) {
            options = false;
        } else if (options && (!std::strcmp(a, "--index") || !std::strcmp(a, "-o") || !std::strcmp(a, "--format") ||
                               !std::strcmp(a, "--name") || !std::strcmp(a, "--dpi") || !std::strcmp(a, "--size"))) {
            if (i + 1 >= argc)
                return UsageError(verb);
            const char *value = argv[++i];
            if (!std::strcmp(a, "-o"))
                args.out = value;
            else if (!std::strcmp(a, "--name"))
                args.name = value;
            else if (!std::strcmp(a, "--format") && !(args.hasFormat = PictureFormatNamed(value, args.format)))
                return UsageError(verb);
            else if (!std::strcmp(a, "--index") && !ParseIndex(value, args.index))
                return UsageError(verb);
            else if (!std::strcmp(a, "--dpi") && !ParsePositive(value, args.scale.dpi))
                return UsageError(verb);
            else if (!std::strcmp(a, "--size") && !ParsePositive(value, args.scale.longerEdge))
                return UsageError(verb);
        } else if (options && !std::strcmp(a, "--quiet")) {
            args.quiet = true;
        } else if (options && a[0] == '-' && a[1] != '\0') {
            return UsageError(verb);
        } else if (args.library) {
            return UsageError(verb);
        } else {
            args.library = a;
        }
    }
    return args.library && args.out ? 0 : UsageError(verb);
}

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
    const FilterPath library = PathForFilter(args.library);
    if (library.bytes.empty()) {
        if (library.why.empty())
            return ReportFailure(args.library, OutOfMemory, false);
        std::fprintf(stderr, "kelvara: %s: %s\n", args.library, library.why.c_str());
        return 1;
    }
    if (args.name) {
        const NamedGraphic named = FindGraphicNamed(filter, library.bytes.c_str(), args.name, args.codePage);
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
        ImportThroughFilter(filter, library.bytes.c_str(), args.index, StderrIsTerminal(), args.quiet,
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
        if (!PictureFileBytes(picture.metafileBits, picture.right, picture.bottom, args.format, args.scale, title,
                              bytes, why)) {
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

}  // namespace

int RunImport(int argc, char **argv)
{
    const Verb &verb = *FindVerb("import");
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return PrintVerbHelp(verb);
    ImportArgs args;
    if (const int status = Parse(argc, argv, args))
        return status;
    if (!args.hasFormat && !FormatOf(args.out, args.format)) {
        std::fprintf(stderr, "kelvara: %s: OUT must end in .wmf, .svg, .png or .pdf, or give --format\n", args.out);
        return 2;
    }
    if (std::string why; !PictureFormatWritten(args.format, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", args.out, why.c_str());
        return 2;
    }
    try {
        return ImportAndWrite(args);
    } catch (const std::bad_alloc &) {
        return ReportOutOfMemory(args.library);
    }
}
