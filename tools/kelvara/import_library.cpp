/*
 * Opens the library, settles the graphic's index, then renders it to standard output or to a file,
 * and turns a failure into a message and an exit status. While it runs, the render calls back into
 * ShowProgress, which draws the line and returns the flag set by the SIGINT handler, and for
 * standard output into ToDescriptor. That flag is shared by the whole process, so two
 * InterruptsCaught must not overlap.
 */
#include "import_library.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "failure.h"
#include "filter_host.h"
#include "library_listing.h"
#include "output.h"
#include "png_file.h"
#include "progress_dialog_line.h"

namespace {

struct Line {
    const char *name;
    bool shown;
};

// Ctrl-C while a graphic is drawn is its Cancel, taken at the drawing's next report.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

class InterruptsCaught {
public:
    InterruptsCaught()
    {
        // Cleared before the handler goes in, so that a Ctrl-C from an earlier import cannot
        // cancel this one.
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous);
    }
    ~InterruptsCaught() { sigaction(SIGINT, &previous, nullptr); }
    InterruptsCaught(const InterruptsCaught &) = delete;
    InterruptsCaught &operator=(const InterruptsCaught &) = delete;

private:
    struct sigaction previous {};
};

int ShowProgress(void *user, int percent)
{
    const auto *line = static_cast<const Line *>(user);
    if (line->shown)
        DrawProgressLine(line->name, percent);
    return interrupted;
}

int ToDescriptor(void *user, const void *bytes, size_t length)
{
    return WriteAllToDescriptor(*static_cast<int *>(user), std::string_view(static_cast<const char *>(bytes), length))
               ? 0
               : 1;
}

// The first graphic named exactly `name`, or -1.
int GraphicNamed(const kelvara_library *library, const char *name)
{
    for (int i = 0; i < kelvara_graphic_count(library); ++i)
        if (std::strcmp(kelvara_graphic_name(library, i), name) == 0)
            return i;
    return -1;
}

// Why a PNG cannot be had at the scale asked for, in the words of the PNG writer.
std::string RasterProblem(const kelvara_library *library, int index, const RasterScale &scale)
{
    // The pixel size is worked out again only for the message RasterPixels leaves in `why`; the
    // general text stands when the graphic's size cannot be had.
    kelvara_size size{};
    PixelSize pixels;
    std::string why = "the PNG cannot be had at this scale";
    if (kelvara_graphic_size(library, index, &size) == 0)
        RasterPixels(size.width, size.height, scale, pixels, why);
    return why;
}

}  // namespace

int ImportThroughLibrary(const LibraryImport &request)
{
    kelvara_library *opened = nullptr;
    std::string label;
    const kelvara_open_options openOptions = OpenOptions(request.codePage, label);
    // Zeroed so that an older errno is not taken for this call's: OutOfMemory with errno set is
    // reported as a file that could not be opened.
    errno = 0;
    if (const int code = kelvara_open_file(request.library, &openOptions, &opened))
        return ReportFailure(request.library, code, !(code == OutOfMemory && errno != 0));
    const OpenedLibrary library(opened);
    int index = request.index;
    if (request.name && (index = GraphicNamed(opened, request.name)) < 0) {
        std::fprintf(stderr, "kelvara: %s: no graphic is named \"%s\"\n", request.library, request.name);
        return 1;
    }

    kelvara_render_options options{};
    options.size = sizeof options;
    // The cast needs PictureFormat's values to equal the library's format numbers.
    options.format = static_cast<int>(request.format);
    options.dpi = request.scale.dpi;
    options.longer_edge = request.scale.longerEdge;
    // At a terminal the import shows its progress as a line, as the filter's progress dialog
    // would, and Ctrl-C is its Cancel.
    const bool interactive = StderrIsTerminal();
    const char *name = kelvara_graphic_name(opened, index);
    // An index given by number has not been checked yet, so a null name becomes an empty one.
    Line line{name ? name : "", !request.quiet};
    std::optional<InterruptsCaught> caught;
    if (interactive) {
        options.progress = ShowProgress;
        options.progress_user = &line;
        caught.emplace();
    }
    const bool toStdout = std::strcmp(request.out, "-") == 0;
    int code = 0;
    if (toStdout) {
        // Standard output is the command's to close, so that a write refused only then is told.
        std::string failed;
        const bool written = WriteStandardOutput([&](int fd) {
            code = kelvara_render(opened, index, &options, ToDescriptor, &fd);
            return code == 0;
        }, failed);
        // The render's own code wins; a write that fails after a render returning 0 becomes
        // KELVARA_WRITE_FAILED.
        code = code ? code : written ? 0 : KELVARA_WRITE_FAILED;
    } else {
        code = kelvara_render_file(opened, index, &options, request.out);
    }
    // Taken before the progress line is ended and the old signal action restored, as either may
    // change errno, which the write failure's message needs.
    const int why = errno;
    if (interactive) {
        EndProgressLine();
        caught.reset();
    }
    if (code == KELVARA_WRITE_FAILED) {
        std::fprintf(stderr, "kelvara: %s: %s\n", toStdout ? "standard output" : request.out, std::strerror(why));
        return 1;
    }
    if (code == KELVARA_INVALID_ARGUMENT) {
        std::fprintf(stderr, "kelvara: %s: %s\n", request.library, RasterProblem(opened, index, request.scale).c_str());
        return 1;
    }
    return code ? ReportFailure(request.library, code, true) : 0;
}
