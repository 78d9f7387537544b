// kelvara thumbnail LIBRARY OUT.png [--size N]: the picture a file manager shows for a library.
// It runs unattended on whatever a user downloads, so it limits itself first (see Limits).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "code_page.h"
#include "failure.h"
#include "library_pictures.h"
#include "options.h"
#include "output.h"
#include "picture_file.h"
#include "process_limits.h"
#include "shown_text.h"
#include "thumbnail.h"
#include "thumbnail_drawing.h"
#include "verbs.h"

namespace {

// The help text and the call that sets the limits both read this constant, so what is promised and
// what is enforced agree.
constexpr ProcessLimits Limits{ThumbnailCpuSeconds, ThumbnailWallSeconds, ThumbnailMemoryBytes};

// The range and default are spelled out by hand here; they have to follow MaxThumbnailSize and
// DefaultThumbnailSize, which the parsing uses.
constexpr Option ThumbnailOptions[] = {
    {"size", 0, "N", "the square's side in pixels, 1 to 2048 (default 256)"},
};

}  // namespace

int LibraryThumbnail(const char *library, int32_t size, int codePage, std::vector<uint8_t> &png)
{
    LibraryGraphics graphics;
    if (const int status = OpenGraphicsLibrary(library, codePage, graphics))
        return status;
    // Two graphics are enough to ask for the mosaic; a library with one graphic, or none, asks for
    // a single picture.
    const size_t count = graphics.listing.graphics.size() > 1 ? MosaicGraphics : 1;
    std::string why;
    try {
        if (!ThumbnailPng(ShownText(graphics.listing.name), LibraryPictures(graphics, count), size, png, why)) {
            std::fprintf(stderr, "kelvara: %s: %s\n", library, why.c_str());
            return 1;
        }
    } catch (const std::bad_alloc &) {
        // Drawing throws when memory runs out, and the address space limit makes that a case to
        // expect; it becomes an exit status here instead of ending the process.
        return ReportFailure(library, OutOfMemory, true);
    }
    return 0;
}

int RunThumbnail(int argc, char **argv)
{
    const Verb &verb = *FindVerb("thumbnail");
    static const std::string notes =
        "The first graphic fitted into the square, or the first four two by two; transparent\n"
        "around them. It limits itself to " + std::to_string(Limits.cpuSeconds) + " s of CPU time, " +
        std::to_string(Limits.wallSeconds) + " s in all and " + std::to_string(Limits.addressBytes >> 20) +
        " MiB of address\nspace: past them, or when no graphic can be drawn, it writes nothing and exits 1.\n";
    ParsedArgs args;
    // A value here means the command is finished, and it is the exit status, which may be 0; only
    // an empty result goes on.
    if (const auto done = ParseArgs(verb, ThumbnailOptions, argc, argv, args, notes.c_str()))
        return *done;
    int32_t size = DefaultThumbnailSize;
    int codePage = DefaultCodePage;
    if (const int status = CodePageOption(verb, args, codePage))
        return status;
    if (const char *value = args.Value("size"))
        if (const int status = NumberOption(verb, "size", value, 1, MaxThumbnailSize, size))
            return status;
    if (const int status = CheckOperands(verb, args, {"LIBRARY", "OUT.png"}))
        return status;
    const char *library = args.operands[0], *out = args.operands[1];
    // Asked before the library is opened: a build that cannot write PNG is told so as a usage
    // error, without any drawing.
    if (std::string why; !PictureFormatWritten(PictureFormat::Png, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", out, why.c_str());
        return 2;
    }
    // Set after the arguments are checked but before the library is opened, so reading and drawing
    // untrusted bytes both fall under the limits. If they cannot be set, the library is not
    // touched.
    if (!LimitThisProcess(Limits)) {
        std::fprintf(stderr, "kelvara: cannot limit this process\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (const int status = LibraryThumbnail(library, size, codePage, bytes))
        return status;
    // Called once the picture is complete and before the output is touched; moved above the
    // drawing, it would cover that work too.
    HoldLimitSignals();
    std::string why;
    if (!WriteOutput(out, bytes, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", out, why.c_str());
        return 1;
    }
    return 0;
}
