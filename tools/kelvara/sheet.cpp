// kelvara sheet LIBRARY -o SHEET.svg|.pdf|.png: every graphic of a library on one page.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>
#include <string>

#include "code_page.h"
#include "failure.h"
#include "library_pictures.h"
#include "options.h"
#include "shown_text.h"
#include "output.h"
#include "sheet_pages.h"
#include "verbs.h"

namespace {

// What Parse hands to RunSheet. The two pointers are used after Parse's own ParsedArgs is gone, so
// they must point at text that outlives it.
struct SheetArgs {
    const char *library = nullptr;
    const char *out = nullptr;
    bool hasFormat = false;
    PictureFormat format = PictureFormat::Svg;
    int32_t dpi = 96;
    int codePage = DefaultCodePage;
};

// The formats offered are those this build writes.
std::span<const Option> SheetOptions()
{
    // The strings and the array are static because the options hold c_str() pointers into the
    // strings and the returned span refers to the array; locals would leave both dangling.
    static const std::string sheet = [] {
        std::vector<std::string> pages;
        for (const auto &[name, page] : {std::pair{"svg", ".svg (a layer per graphic)"},
                                         {"pdf", ".pdf (an outline entry per graphic)"}, {"png", ".png"}})
            if (!WrittenFormats("", {name}).empty())
                pages.push_back(page);
        std::string text = "the page: ";
        // Three pages join as "a, b or c", two as "a or b". The test for i == 0 comes first so
        // that a single page, which is also the last, gets no " or " before it.
        for (size_t i = 0; i < pages.size(); ++i)
            text += (i == 0 ? "" : i + 1 == pages.size() ? " or " : ", ") + pages[i];
        return text + "; - is stdout, with --format";
    }();
    static const std::string format = WrittenFormats(", ", {"svg", "pdf", "png"}, " or ") +
                                      ", when SHEET's ending does not say";
    static const Option options[] = {
        {"output", 'o', "SHEET", sheet.c_str()},
        {"format", 0, "F", format.c_str()},
        {"dpi", 0, "N", "the PNG's resolution, 1 to 2400 (default 96)"},
    };
    return options;
}

constexpr const char *SheetNotes =
    "Each graphic at its physical size, its name under it; the page is scaled down only past\n"
    "200 inches. A graphic that cannot be drawn leaves an empty cell: exit status 1.\n";

// Empty when the arguments are complete, else the verb's exit status.
std::optional<int> Parse(int argc, char **argv, SheetArgs &args)
{
    const Verb &verb = *FindVerb("sheet");
    ParsedArgs parsed;
    if (const auto done = ParseArgs(verb, SheetOptions(), argc, argv, parsed, SheetNotes))
        return done;
    args.out = parsed.Value("output");
    if (const char *format = parsed.Value("format")) {
        // Wmf is a PictureFormat but not one a sheet can have, so it is refused like an unknown
        // name.
        if (!PictureFormatNamed(format, args.format) || args.format == PictureFormat::Wmf)
            return UsageProblem(verb, std::string("unknown --format '") + format + "': svg, pdf or png");
        args.hasFormat = true;
    }
    if (const char *dpi = parsed.Value("dpi"))
        if (const int status = NumberOption(verb, "dpi", dpi, 1, 2400, args.dpi))
            return status;
    if (const int status = CodePageOption(verb, parsed, args.codePage))
        return status;
    if (const int status = CheckOperands(verb, parsed, {"LIBRARY"}))
        return status;
    args.library = parsed.operands[0];
    if (!args.out)
        return UsageProblem(verb, "-o SHEET is missing");
    // The ending counts only without --format: "-o page.svg --format png" gives a PNG.
    if (!args.hasFormat) {
        if (!PictureFormatOfPath(args.out, args.format) || args.format == PictureFormat::Wmf) {
            std::fprintf(stderr, "kelvara: %s: SHEET must end in %s, or give --format\n", args.out,
                         WrittenFormats(", ", {"svg", "pdf", "png"}, " or ", ".").c_str());
            return 2;
        }
    }
    // Asked before the library is opened, so that a format this build cannot write fails without
    // drawing a graphic.
    if (std::string why; !PictureFormatWritten(args.format, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", args.out, why.c_str());
        return 2;
    }
    // This waits until the format is settled, as it may come from the ending. It asks whether
    // --dpi was given, not whether the value differs from the default, so "--dpi 96" with an SVG
    // is refused too.
    if (parsed.Has("dpi") && args.format != PictureFormat::Png)
        return UsageProblem(verb, args.format == PictureFormat::Svg ? "--dpi does not apply to an SVG"
                                                                    : "--dpi does not apply to a PDF");
    return std::nullopt;
}

}  // namespace

int RunSheet(int argc, char **argv)
{
    SheetArgs args;
    if (const auto done = Parse(argc, argv, args))
        return *done;

    LibraryGraphics graphics;
    if (const int status = OpenGraphicsLibrary(args.library, args.codePage, graphics))
        return status;
    const Listing &listing = graphics.listing;
    const std::vector<LibraryPicture> pictures = LibraryPictures(graphics, listing.graphics.size());
    std::vector<SheetEntry> entries;
    std::vector<SheetPicture> sizes;
    int failed = 0;
    // Each turn adds one element to both entries and sizes, drawn or not, so the two stay in step
    // and in the order of the pictures.
    for (const LibraryPicture &p : pictures) {
        if (!p.drawn) {
            std::fprintf(stderr, "kelvara: %s: %s: %s\n", args.library, p.name.c_str(), p.error.c_str());
            ++failed;
            entries.push_back(SheetEntry{p.name, nullptr, 0, 0});
            sizes.push_back(SheetPicture{2160, 2160});
            continue;
        }
        // The entry points at the picture's bits rather than copying them. pictures is const and
        // lives to the end of RunSheet, so the pointers hold while the page is made.
        entries.push_back(SheetEntry{p.name, &p.picture.metafileBits, p.picture.right, p.picture.bottom});
        sizes.push_back(SheetPicture{p.picture.right, p.picture.bottom});
    }
    const SheetLayout layout = LayOutSheet(sizes);
    std::vector<uint8_t> bytes;
    std::string why;
    const bool made = args.format == PictureFormat::Svg   ? SheetSvg(entries, layout, bytes, why)
                      : args.format == PictureFormat::Pdf ? SheetPdf(ShownText(listing.name), entries, layout, bytes, why)
                                                          : SheetPng(ShownText(listing.name), entries, layout, args.dpi, bytes, why);
    if (!made) {
        std::fprintf(stderr, "kelvara: %s: %s\n", args.library, why.c_str());
        return 1;
    }
    // The whole page is in memory by now, so a failure to make it returns before the output is
    // touched.
    if (!WriteOutput(args.out, bytes, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", args.out, why.c_str());
        return 1;
    }
    // The sheet has been written even when some graphics failed: with 2 of 120 undrawn it still
    // has 120 entries, and the status is 1.
    return failed ? 1 : 0;
}
