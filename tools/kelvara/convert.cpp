// kelvara convert LIBRARY -o DIR: every graphic of a library as SVG, WMF, PNG or PDF files, with
// a contact sheet (index.html), a manifest (manifest.json) and, with PDF, the whole library as
// one PDF.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "contact_sheet.h"
#include "conversion.h"
#include "failure.h"
#include "job_pool.h"
#include "library_pdf.h"
#include "listing.h"
#include "manifest.h"
#include "name_text.h"
#include "output_folder.h"
#include "picture.h"
#include "picture_file.h"
#include "progress_line.h"
#include "safe_names.h"
#include "verbs.h"

namespace {

struct ConvertOptions {
    const char *library = nullptr;
    std::string folder;
    std::vector<std::string> formats{"svg", "wmf"};
    int jobs = 0;
    bool quiet = false;
};

// "svg,png": each format once, in the order given; "both" is svg,wmf.
bool ParseFormats(const std::string &list, std::vector<std::string> &formats)
{
    formats.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string f = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        PictureFormat format;
        for (const std::string &one : f == "both" ? std::vector<std::string>{"svg", "wmf"} : std::vector{f}) {
            if (!PictureFormatNamed(one, format))
                return false;
            if (std::find(formats.begin(), formats.end(), one) == formats.end())
                formats.push_back(one);
        }
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// 0: parsed; 2: a usage error, already reported; -1: --help, printed.
int ParseOptions(int argc, char **argv, ConvertOptions &options)
{
    const Verb &verb = *FindVerb("convert");
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: kelvara convert %s\n\n%s.\n"
                        "  -o DIR           the folder to write into (made when missing)\n"
                        "  --format F,...   any of svg, wmf, png, pdf, comma-separated; both is svg,wmf (the\n"
                        "                   default); pdf also writes the library as one PDF, LIBRARY.pdf\n"
                        "  --jobs N         graphics converted at once (default: one per core)\n"
                        "  --quiet          no progress bar and no summary unless a graphic failed\n"
                        "Exit status 0 when every graphic was converted, 1 when any failed.\n",
                        verb.usage, verb.summary);
            return -1;
        } else if ((arg == "-o" || arg == "--output") && hasValue) {
            options.folder = argv[++i];
        } else if (arg == "--format" && hasValue) {
            if (!ParseFormats(argv[++i], options.formats))
                return UsageError(verb);
        } else if (arg == "--jobs" && hasValue) {
            char *end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || n < 1 || n > 1024)
                return UsageError(verb);
            options.jobs = static_cast<int>(n);
        } else if (arg == "--quiet" || arg == "-q") {
            options.quiet = true;
        } else if (arg.starts_with("-") || options.library) {
            return UsageError(verb);
        } else {
            options.library = argv[i];
        }
    }
    if (!options.library || options.folder.empty())
        return UsageError(verb);
    if (options.jobs == 0)
        options.jobs = DefaultJobs();
    return 0;
}

struct PendingFile {
    std::string format, name;
    std::vector<uint8_t> bytes;
};

void RemoveWritten(const OutputFolder &folder, GraphicResult &g)
{
    for (const ConvertedFile &f : g.files)
        RemoveFolderFile(folder, f.name);
    g.files.clear();
}

// Every file of the graphic is made in memory before the first is written, and the ones
// written are taken back when a later one fails: a graphic has all its files or none. The
// picture is kept in `kept` when the library's PDF needs it. Throws FilterError or bad_alloc.
void ConvertFiles(const ConvertOptions &options, const OutputFolder &folder, GraphicResult &g, ImportedPicture *kept)
{
    ImportedPicture picture = ImportPicture(options.library, g.index, nullptr);
    g.width = picture.right;
    g.height = picture.bottom;
    std::vector<PendingFile> pending;
    for (const std::string &format : options.formats) {
        PendingFile file{format, g.stem + "." + format, {}};
        PictureFormat as = PictureFormat::Svg;
        PictureFormatNamed(format, as);
        if (!PictureFileBytes(picture.metafileBits, picture.right, picture.bottom, as, RasterScale{}, file.bytes,
                              g.error))
            return;
        pending.push_back(std::move(file));
    }
    g.files.reserve(pending.size());  // so that recording a written file cannot fail
    try {
        for (PendingFile &file : pending) {
            std::string why;
            if (!WriteFolderFile(folder, file.name, file.bytes, why)) {
                g.error = "cannot write " + file.name + ": " + why;
                RemoveWritten(folder, g);
                return;
            }
            g.files.push_back({std::move(file.format), std::move(file.name)});
        }
    } catch (...) {
        RemoveWritten(folder, g);
        throw;
    }
    g.converted = true;
    if (kept)
        *kept = std::move(picture);
}

void Fail(GraphicResult &g, FilterError code)
{
    g.error = FailureMessage(code);  // short enough never to need memory
    g.code = code;
}

// One graphic, start to end; whatever goes wrong stays with this graphic.
void ConvertGraphic(const ConvertOptions &options, const OutputFolder &folder, GraphicResult &g,
                    ImportedPicture *kept) noexcept
{
    try {
        ConvertFiles(options, folder, g, kept);
    } catch (FilterError code) {
        Fail(g, code);
    } catch (const std::bad_alloc &) {
        Fail(g, OutOfMemory);
    }
}

// One line: how many were converted, and the first few failures with their errors.
void PrintSummary(const ConvertOptions &options, const Conversion &conversion)
{
    const int32_t count = static_cast<int32_t>(conversion.graphics.size());
    const int32_t failed = conversion.Failed();
    std::string line = "kelvara: " + std::string(options.library) + ": converted " +
                       std::to_string(count - failed) + " of " + std::to_string(count) +
                       (count == 1 ? " graphic" : " graphics") + " into " + options.folder;
    int32_t listed = 0;
    for (const GraphicResult &g : conversion.graphics) {
        if (g.converted)
            continue;
        if (listed++ == 3) {
            line += ", and " + std::to_string(failed - 3) + " more (see manifest.json)";
            break;
        }
        line += std::string(listed == 1 ? "; failed: " : ", ") + std::to_string(g.index) + " \"" +
                VisibleName(g.name) + "\": " + g.error + (g.code ? " (" + std::to_string(*g.code) + ")" : "");
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

bool WriteText(const OutputFolder &folder, const std::string &name, const std::string &text, std::string &why)
{
    return WriteFolderFile(folder, name, std::vector<uint8_t>(text.begin(), text.end()), why);
}

// The conversion after its options; throws bad_alloc when the host's own memory runs out.
int Convert(const ConvertOptions &options)
{
    Listing listing;
    bool opened = false;
    try {
        listing = ReadLibraryListing(options.library, opened);
    } catch (FilterError e) {
        return ReportFailure(options.library, e, opened);
    }
    Conversion conversion;
    conversion.libraryName = listing.name;
    conversion.kind = listing.kind;
    std::vector<std::string> names;
    for (const ListedGraphic &graphic : listing.graphics)
        names.push_back(graphic.name);
    // The library's own PDF is named after it, unique among the graphics' files.
    const bool libraryPdf = std::find(options.formats.begin(), options.formats.end(), "pdf") != options.formats.end();
    if (libraryPdf)
        names.push_back(listing.name);
    std::vector<std::string> stems = UniqueStems(names);
    std::string libraryPdfName;
    if (libraryPdf) {
        libraryPdfName = stems.back() + ".pdf";
        names.pop_back();
        stems.pop_back();
    }
    conversion.graphics.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        conversion.graphics[i].index = static_cast<int32_t>(i);
        conversion.graphics[i].name = names[i];
        conversion.graphics[i].stem = stems[i];
    }

    struct Folder {
        OutputFolder folder;
        ~Folder() { CloseOutputFolder(folder); }
    } open;
    const OutputFolder &folder = open.folder;
    std::string why;
    if (!OpenOutputFolder(options.folder, open.folder, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", options.folder.c_str(), why.c_str());
        return 1;
    }
    const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
    const int32_t count = static_cast<int32_t>(conversion.graphics.size());
    std::vector<ImportedPicture> pictures(libraryPdf ? count : 0);
    RunJobs(
        count, options.jobs,
        [&](int32_t i) { ConvertGraphic(options, folder, conversion.graphics[i], libraryPdf ? &pictures[i] : nullptr); },
        [&](int32_t done) {
            if (showProgress)
                DrawProgressLine(done, count);
        });
    if (showProgress)
        ClearProgressLine();

    // A library PDF that cannot be written still leaves the manifest, which says what was.
    const bool pdfWritten = !libraryPdf || WriteLibraryPdf(folder, libraryPdfName, conversion, pictures, why);
    if (!pdfWritten)
        std::fprintf(stderr, "kelvara: %s: %s: %s\n", options.folder.c_str(), libraryPdfName.c_str(), why.c_str());
    // The manifest first: it tells which graphics were written even when the sheet cannot be.
    const auto written = [&](const char *name, const std::string &text) {
        if (WriteText(folder, name, text, why))
            return true;
        std::fprintf(stderr, "kelvara: %s: cannot write %s: %s\n", options.folder.c_str(), name, why.c_str());
        return false;
    };
    if (!written("manifest.json", ManifestJson(conversion)) || !written("index.html", ContactSheetHtml(conversion)) ||
        !pdfWritten)
        return 1;
    if (!options.quiet || conversion.Failed())
        PrintSummary(options, conversion);
    return conversion.Failed() ? 1 : 0;
}

}  // namespace

int RunConvert(int argc, char **argv)
{
    ConvertOptions options;
    try {
        if (const int parsed = ParseOptions(argc, argv, options))
            return parsed < 0 ? 0 : parsed;
        return Convert(options);
    } catch (const std::bad_alloc &) {
        return ReportOutOfMemory(options.library ? options.library : "convert");
    }
}
