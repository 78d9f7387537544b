// kelvara sheet LIBRARY -o SHEET.svg|.pdf|.png: every graphic of a library on one page.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "code_page.h"
#include "failure.h"
#include "library_pictures.h"
#include "shown_text.h"
#include "output.h"
#include "sheet_pages.h"
#include "verbs.h"

namespace {

struct SheetArgs {
    const char *library = nullptr;
    const char *out = nullptr;
    bool hasFormat = false;
    PictureFormat format = PictureFormat::Svg;
    int32_t dpi = 96;
    int codePage = DefaultCodePage;
};

int Parse(int argc, char **argv, SheetArgs &args)
{
    const Verb &verb = *FindVerb("sheet");
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "-o" || a == "--format" || a == "--dpi") && i + 1 < argc) {
            const char *value = argv[++i];
            char *end = nullptr;
            if (a == "-o") {
                args.out = value;
            } else if (a == "--format") {
                if (!(args.hasFormat = PictureFormatNamed(value, args.format)) || args.format == PictureFormat::Wmf)
                    return UsageError(verb);
            } else {
                const long dpi = std::strtol(value, &end, 10);
                if (*value == '\0' || *end != '\0' || dpi < 1 || dpi > 2400)
                    return UsageError(verb);
                args.dpi = static_cast<int32_t>(dpi);
            }
        } else if (a.starts_with("-") || args.library) {
            return UsageError(verb);
        } else {
            args.library = argv[i];
        }
    }
    if (!args.library || !args.out)
        return UsageError(verb);
    if (!args.hasFormat) {
        const std::string out = args.out;
        const size_t dot = out.rfind('.');
        if (dot == std::string::npos || !PictureFormatNamed(out.substr(dot + 1), args.format) ||
            args.format == PictureFormat::Wmf) {
            std::fprintf(stderr, "kelvara: %s: SHEET must end in .svg, .pdf or .png, or give --format\n", args.out);
            return 2;
        }
    }
    return 0;
}

}  // namespace

int RunSheet(int argc, char **argv)
{
    const Verb &verb = *FindVerb("sheet");
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintVerbHelp(verb);
            std::printf("  -o SHEET     the page: .svg (a layer per graphic), .pdf (an outline entry per graphic)\n"
                        "               or .png; - is stdout, with --format\n"
                        "  --format F   svg, pdf or png, when SHEET's ending does not say\n"
                        "  --dpi N      the PNG's resolution (default 96)\n"
                        "Each graphic at its physical size, its name under it; the page is scaled down only past\n"
                        "200 inches. A graphic that cannot be drawn leaves an empty cell: exit status 1.\n");
            return 0;
        }
    SheetArgs args;
    if (const int status = Parse(argc, argv, args))
        return status;

    Listing listing;
    if (const int status = ReadGraphicsListing(args.library, args.codePage, listing))
        return status;
    const std::vector<LibraryPicture> pictures = ImportLibraryPictures(args.library, listing, listing.graphics.size());
    std::vector<SheetEntry> entries;
    std::vector<SheetPicture> sizes;
    int failed = 0;
    for (const LibraryPicture &p : pictures) {
        if (!p.drawn) {
            std::fprintf(stderr, "kelvara: %s: %s: %s\n", args.library, p.name.c_str(), p.error.c_str());
            ++failed;
            entries.push_back(SheetEntry{p.name, nullptr, 0, 0});
            sizes.push_back(SheetPicture{2160, 2160});
            continue;
        }
        entries.push_back(SheetEntry{p.name, &p.picture.metafileBits, p.picture.right, p.picture.bottom});
        sizes.push_back(SheetPicture{p.picture.right, p.picture.bottom});
    }
    const SheetLayout layout = LayOutSheet(sizes);
    std::vector<uint8_t> bytes;
    std::string why;
    const bool made = args.format == PictureFormat::Svg   ? SheetSvg(entries, layout, bytes, why)
                      : args.format == PictureFormat::Pdf ? SheetPdf(ShownText(listing.name), entries, layout, bytes, why)
                                                          : SheetPng(entries, layout, args.dpi, bytes, why);
    if (!made) {
        std::fprintf(stderr, "kelvara: %s: %s\n", args.library, why.c_str());
        return 1;
    }
    if (!WriteOutput(args.out, bytes, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", args.out, why.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}
