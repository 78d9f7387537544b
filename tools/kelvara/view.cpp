// kelvara view LIBRARY: the library in the viewer page, shown by the default browser. The page,
// with the library's bytes inside it, is written into a new folder of the user's own; the
// browser reads it from there: nothing goes over a network and no server runs.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "code_page.h"
#include "failure.h"
#include "file_names.h"
#include "library/layout.h"
#include "library_check.h"
#include "open_page.h"
#include "options.h"
#include "output.h"
#include "verbs.h"
#include "view_files.h"
#include "viewer_page.h"

namespace {

// The file's name after the last separator.
std::string BaseName(const std::string &path)
{
    const size_t cut = path.find_last_of(PathSeparator == '/' ? "/" : "/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The page's file name: the library's without its extension, as a legal name anywhere.
std::string PageName(const std::string &library)
{
    const std::string base = BaseName(library);
    const size_t dot = base.rfind('.');
    return FileStem(dot == std::string::npos || dot == 0 ? base : base.substr(0, dot)) + ".html";
}

// Not a library at all: said as such, before the filter's words for a damaged one.
bool NotALibrary(const char *library, const std::vector<uint8_t> &bytes)
{
    const size_t magic = LibraryMagicBytes;
    if (bytes.size() >= magic && std::equal(LibraryMagic, LibraryMagic + magic, bytes.begin()))
        return false;
    std::fprintf(stderr, "kelvara: %s: not a graphics library\n", library);
    return true;
}

// The viewer page's path; empty after saying where it was looked for.
std::string FindViewerPage()
{
    const std::string folder = ExecutableFolder();
    if (!folder.empty()) {
        const bool buildFolder = IsReadableFile(folder + PathSeparator + "CMakeCache.txt");
        for (const std::string &place : ViewerPagePlaces(folder, buildFolder))
            if (IsReadableFile(place))
                return place;
    }
    std::fprintf(stderr, "kelvara: the viewer page is not installed: viewer.html is looked for beside the command "
                         "and in its installation's share/kelvara (a build from source makes it with `make web`)\n");
    return {};
}

}  // namespace

int RunView(int argc, char **argv)
{
    const Verb &verb = *FindVerb("view");
    static constexpr const char *notes =
        "The page is written into a new folder that only you can enter, among your temporary\n"
        "files, with the library inside it, and opened in your default browser; the browser reads it\n"
        "from there, and nothing goes over a network. The folder is left for the browser: it goes\n"
        "with your other temporary files.\n";
    ParsedArgs args;
    if (const auto done = ParseArgs(verb, {}, argc, argv, args, notes))
        return *done;
    int codePage = DefaultCodePage;
    if (const int status = CodePageOption(verb, args, codePage))
        return status;
    if (const int status = CheckOperands(verb, args, {"LIBRARY"}))
        return status;
    const char *library = args.operands[0];
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(library, bytes, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", library, why.c_str());
        return 1;
    }
    if (NotALibrary(library, bytes))
        return 1;
    if (const int status = CheckLibrary(library, bytes, codePage))
        return status;
    const std::string viewer = FindViewerPage();
    if (viewer.empty())
        return 1;
    std::vector<uint8_t> page;
    FilledPage filled;
    if (!ReadWholeFile(viewer, page, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", viewer.c_str(), why.c_str());
        return 1;
    }
    if (!FillViewerPage(std::string_view(reinterpret_cast<const char *>(page.data()), page.size()), bytes,
                        BaseName(library), codePage, filled)) {
        std::fprintf(stderr, "kelvara: %s: not the viewer page of this version\n", viewer.c_str());
        return 1;
    }
    std::string folder;
    if (!NewPrivateFolder(folder, why)) {
        std::fprintf(stderr, "kelvara: %s\n", why.c_str());
        return 1;
    }
    const std::string out = folder + PathSeparator + PageName(library);
    if (!WriteOutput(out, {filled.head, filled.added, filled.tail}, why)) {
        std::fprintf(stderr, "kelvara: %s: %s\n", out.c_str(), why.c_str());
        return 1;
    }
    if (!OpenInBrowser(out, why)) {
        std::fprintf(stderr, "kelvara: %s could not be opened in a browser: %s\n", out.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
