// kelvara convert LIBRARY -o DIR: every graphic of a library as SVG, WMF, PNG or PDF files, with
// a contact sheet (index.html), a manifest (manifest.json) and, with PDF, the whole library as
// one PDF. Several paths, or a folder, are an archive (archive_convert.cpp).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "contact_sheet.h"
#include "convert.h"
#include "earlier_run.h"
#include "failure.h"
#include "filter_host.h"
#include "file_status.h"
#include "job_pool.h"
#include "library_pdf.h"
#include "listing.h"
#include "manifest.h"
#include "options.h"
#include "output_folder.h"
#include "picture_file.h"
#include "progress_line.h"
#include "shown_text.h"
#include "verbs.h"

namespace {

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

// The formats offered are those this build writes.
std::span<const Option> ConvertOptionTable()
{
    static const std::string formats = "any of " + WrittenFormats(", ", {"svg", "wmf", "png", "pdf"}) +
                                       ", comma-separated; both is svg,wmf (the default)" +
                                       (WrittenFormats("", {"pdf"}).empty() ? "" : "; pdf also writes the library as one PDF");
    static const Option options[] = {
        {"output", 'o', "DIR", "the folder to write into (made when missing)"},
        {"format", 0, "F,...", formats.c_str()},
        {"jobs", 'j', "N", "graphics converted at once, 1 to 1024 (default: one per core)"},
        {"update", 0, nullptr, "keep the files that are not older than their library; remove those an earlier run "
                               "wrote that no graphic claims now"},
        {"quiet", 'q', nullptr, "no progress bar, and no summary unless a graphic failed"},
        {"ascii-names", 0, nullptr, "file and folder names in ASCII only, each 8-bit character as _XX, as earlier versions wrote them"},
    };
    return options;
}

constexpr const char *ConvertNotes =
    "Several PATHs, or a folder (searched for libraries by their content), are an archive: each\n"
    "library goes to the folder of DIR its path below the PATH given names (cd/clipart/a.kqlib:\n"
    "DIR/clipart/a/; with several PATHs below each one's own name), listed in DIR/index.html and\n"
    "DIR/manifest.json with the files skipped and why.\n"
    "Exit status 0 when every graphic was converted, 1 when any failed.\n";

// Empty when parsed, else the verb's exit status.
std::optional<int> ParseOptions(int argc, char **argv, ConvertOptions &options)
{
    const Verb &verb = *FindVerb("convert");
    ParsedArgs parsed;
    if (const auto done = ParseArgs(verb, ConvertOptionTable(), argc, argv, parsed, ConvertNotes))
        return done;
    if (const char *formats = parsed.Value("format"))
        if (!ParseFormats(formats, options.formats))
            return UsageProblem(verb, std::string("unknown --format '") + formats +
                                          "': any of svg, wmf, png, pdf, comma-separated, or both");
    for (const std::string &name : options.formats) {
        PictureFormat format = PictureFormat::Svg;
        std::string why;
        if (PictureFormatNamed(name, format) && !PictureFormatWritten(format, why))
            return UsageProblem(verb, "--format " + name + ": " + why);
    }
    if (const char *jobs = parsed.Value("jobs"))
        if (const int status = NumberOption(verb, "jobs", jobs, 1, 1024, options.jobs))
            return status;
    options.quiet = parsed.Has("quiet");
    options.update = parsed.Has("update");
    options.names = parsed.Has("ascii-names") ? NameRule::Ascii : NameRule::Readable;
    if (const int status = CodePageOption(verb, parsed, options.codePage))
        return status;
    if (const char *folder = parsed.Value("output"))
        options.folder = folder;
    if (const int status = CheckOperands(verb, parsed, {"PATH"}, true))
        return status;
    options.paths.assign(parsed.operands.begin(), parsed.operands.end());
    if (options.folder.empty())
        return UsageProblem(verb, "-o DIR is missing");
    if (options.jobs == 0)
        options.jobs = DefaultJobs();
    return std::nullopt;
}

// With --update, a file of the folder that is not older than its library is kept.
bool UpToDate(const ConvertOptions &options, const LibraryConversion &library, const std::string &name)
{
    FileTime modified = 0;
    return options.update && library.modified && FolderFileModified(library.folder, name, modified) &&
           modified >= *library.modified;
}

struct PendingFile {
    std::string format, name;
    bool kept = false;  // up to date: left as it is
    std::vector<uint8_t> bytes;
};

// Takes back the files of `pending` this run wrote, the first `written` of them; kept ones stay.
void RemoveWritten(const OutputFolder &folder, const std::vector<PendingFile> &pending, size_t written)
{
    for (size_t i = 0; i < written; ++i)
        if (!pending[i].kept)
            RemoveFolderFile(folder, pending[i].name);
}

// Every file of the graphic is made in memory before the first is written, and the ones
// written are taken back when a later one fails: a graphic has all its files or none. The
// picture is kept for the library's PDF when it needs one. Throws FilterError or bad_alloc.
void ConvertFiles(const ConvertOptions &options, LibraryConversion &library, GraphicResult &g)
{
    ImportedPicture picture = ImportLibraryGraphic(library.graphics, g.index);
    g.width = picture.right;
    g.height = picture.bottom;
    std::vector<PendingFile> pending;
    const std::string title = ShownText(g.name);
    for (const std::string &format : options.formats) {
        PendingFile file{format, g.stem + "." + format, false, {}};
        file.kept = UpToDate(options, library, file.name);
        PictureFormat as = PictureFormat::Svg;
        PictureFormatNamed(format, as);
        if (!file.kept && !PictureFileBytes(picture.metafileBits, picture.right, picture.bottom, as, RasterScale{},
                                            file.bytes, g.error, title))
            return;
        pending.push_back(std::move(file));
    }
    g.files.reserve(pending.size());  // so that recording the files cannot fail
    size_t written = 0;
    try {
        for (; written < pending.size(); ++written) {
            PendingFile &file = pending[written];
            std::string why;
            if (!file.kept && !WriteFolderFile(library.folder, file.name, file.bytes, why)) {
                g.error = "cannot write " + file.name + ": " + why;
                RemoveWritten(library.folder, pending, written);
                return;
            }
        }
    } catch (...) {
        RemoveWritten(library.folder, pending, written);
        throw;
    }
    for (PendingFile &file : pending)
        g.files.push_back({std::move(file.format), std::move(file.name)});
    g.converted = true;
    if (!library.pdfName.empty())
        library.pictures[static_cast<size_t>(g.index)] = std::move(picture);
}

void Fail(GraphicResult &g, FilterError code)
{
    g.error = FailureMessage(code);  // short enough never to need memory
    g.code = code;
}

// One line: how many were converted, after a line for each graphic that failed.
void PrintSummary(const ConvertOptions &options, const Conversion &conversion)
{
    PrintFailedGraphics(conversion);
    const int32_t count = static_cast<int32_t>(conversion.graphics.size());
    const int32_t failed = conversion.Failed();
    std::fprintf(stderr, "kelvara: %s: converted %d of %d %s into %s\n", options.paths[0].c_str(), count - failed, count,
                 count == 1 ? "graphic" : "graphics", options.folder.c_str());
}

}  // namespace

void PrintFailedGraphics(const Conversion &conversion)
{
    for (const GraphicResult &g : conversion.graphics)
        if (!g.converted)
            std::fprintf(stderr, "kelvara: %s: graphic %d \"%s\": %s%s\n", conversion.libraryPath.c_str(), g.index,
                         ShownText(g.name).c_str(), g.error.c_str(),
                         g.code ? (" (" + std::to_string(*g.code) + ")").c_str() : "");
}

void ListForConversion(const ConvertOptions &options, const std::string &library, LibraryConversion &out,
                       bool &opened)
{
    std::string why;  // ignored: a path this build cannot read is "cannot open file"
    if (const FilterError code = OpenLibraryGraphics(library.c_str(), options.codePage, out.graphics, opened, why))
        throw FilterError(code);
    Listing &listing = out.graphics.listing;
    const bool ascii = options.names == NameRule::Ascii;
    out.library = library;
    out.conversion.libraryName = listing.name;
    out.conversion.libraryPath = library;
    out.conversion.kind = listing.kind;
    out.stemName = ascii ? listing.bytes : listing.name;
    // The names are taken out of the listing, which goes before the stems are made: a large
    // library's names are held once at a time beside the open library's own.
    std::vector<std::string> names, decoded;
    for (ListedGraphic &graphic : listing.graphics) {
        names.push_back(std::move(ascii ? graphic.bytes : graphic.name));
        if (ascii)
            decoded.push_back(std::move(graphic.name));
    }
    listing = Listing();
    // The library's own PDF is named after it, unique among the graphics' files.
    const bool libraryPdf = std::find(options.formats.begin(), options.formats.end(), "pdf") != options.formats.end();
    if (libraryPdf)
        names.push_back(out.stemName);
    std::vector<std::string> stems = UniqueFileStems(names, options.names);
    if (libraryPdf) {
        out.pdfName = stems.back() + ".pdf";
        names.pop_back();
        stems.pop_back();
        out.pictures.resize(names.size());
    }
    out.conversion.graphics.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        out.conversion.graphics[i].index = static_cast<int32_t>(i);
        out.conversion.graphics[i].name = std::move(ascii ? decoded[i] : names[i]);
        out.conversion.graphics[i].stem = std::move(stems[i]);
    }
    out.modified = ModifiedTime(library);
}

bool ReopenForGraphic(const ConvertOptions &options, LibraryConversion &library, GraphicResult &g) noexcept
{
    bool opened = false;
    FilterError code = OutOfMemory;
    try {
        std::string why;
        code = OpenLibraryGraphics(library.library.c_str(), options.codePage, library.graphics, opened, why);
        library.graphics.listing = Listing();
    } catch (const std::bad_alloc &) {
    }
    if (code != 0)
        Fail(g, code);
    return code == 0;
}

void ConvertGraphic(const ConvertOptions &options, LibraryConversion &library, GraphicResult &g) noexcept
{
    try {
        ConvertFiles(options, library, g);
    } catch (FilterError code) {
        Fail(g, code);
    } catch (const std::bad_alloc &) {
        Fail(g, OutOfMemory);
    }
}

bool FinishLibraryConversion(const ConvertOptions &options, LibraryConversion &library,
                             std::vector<std::string> &failures)
{
    // A library PDF that cannot be written still leaves the manifest, which says what was.
    std::string why;
    if (!library.pdfName.empty()) {
        if (UpToDate(options, library, library.pdfName) ||
            WriteLibraryPdf(library.folder, library.pdfName, library.conversion, library.pictures, why))
            library.conversion.pdfName = library.pdfName;
        else
            failures.push_back(library.pdfName + ": " + why);
    }
    // What an earlier run wrote and no graphic claims now goes, before the manifest that would
    // have named it is replaced.
    if (options.update) {
        std::set<std::string> claimed;
        for (const GraphicResult &g : library.conversion.graphics)
            for (const ConvertedFile &f : g.files)
                claimed.insert(f.name);
        if (!library.pdfName.empty())
            claimed.insert(library.pdfName);
        RemoveUnclaimed(library.folder, EarlierFiles(library.folder), claimed);
    }
    // The manifest first: it tells which graphics were written even when the sheet cannot be.
    const Conversion &conversion = library.conversion;
    const TextMaker manifest = [&](const TextPut &put) { PutManifestJson(conversion, put); };
    const TextMaker sheet = [&](const TextPut &put) { PutContactSheetHtml(conversion, put); };
    if (!WriteNamedText(library.folder, "manifest.json", manifest, options.update, why) ||
        !WriteNamedText(library.folder, "index.html", sheet, options.update, why))
        failures.push_back(why);
    CloseOutputFolder(library.folder);
    return failures.empty();
}

namespace {

// The conversion after its options; throws bad_alloc when the host's own memory runs out.
int Convert(const ConvertOptions &options)
{
    // One library keeps the layout it always had: its files straight into the folder.
    if (options.paths.size() > 1 || IsFolder(options.paths[0]))
        return RunArchiveConvert(options);

    LibraryConversion library;
    bool opened = false;
    try {
        ListForConversion(options, options.paths[0], library, opened);
    } catch (FilterError e) {
        return ReportFailure(options.paths[0].c_str(), e, opened);
    }
    Conversion &conversion = library.conversion;

    std::string why;
    if (!OpenOutputFolder(options.folder, library.folder, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", options.folder.c_str(), why.c_str());
        return 1;
    }
    const bool showProgress = !options.quiet && StderrIsTerminal();
    const int32_t count = static_cast<int32_t>(conversion.graphics.size());
    RunJobs(
        count, options.jobs, [&](int32_t i, int) { ConvertGraphic(options, library, conversion.graphics[i]); },
        [&](int32_t done) {
            if (showProgress)
                DrawProgressLine(done, count);
        });
    if (showProgress)
        ClearProgressLine();

    std::vector<std::string> failures;
    if (!FinishLibraryConversion(options, library, failures)) {
        for (const std::string &failure : failures)
            std::fprintf(stderr, "kelvara: %s: %s\n", options.folder.c_str(), failure.c_str());
        return 1;
    }
    if (!options.quiet || conversion.Failed())
        PrintSummary(options, conversion);
    return conversion.Failed() ? 1 : 0;
}

}  // namespace

int RunConvert(int argc, char **argv)
{
    ConvertOptions options;
    try {
        if (const auto done = ParseOptions(argc, argv, options))
            return *done;
        return Convert(options);
    } catch (const std::bad_alloc &) {
        return ReportOutOfMemory(options.paths.empty() ? "convert" : options.paths[0].c_str());
    }
}
