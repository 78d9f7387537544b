#pragma once
// The filter driven only through its three exports, in the order a host calls them: a block
// from GetFilterInfo, the path and index written into it, a query pass, then the import in the
// mode asked for. The same code serves the Linux host, where the filter is linked in, and
// kelvara.exe, which loads kelvara.dll.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "code_page.h"
#include "filter/records.h"

struct FilterExports {
    HINSTANCE module = nullptr;  // the filter's own module, for GetFilterPreferences
    decltype(&GetFilterInfo) getFilterInfo = nullptr;
    decltype(&GetFilterPreferences) getFilterPreferences = nullptr;
    decltype(&ImportGR) importGR = nullptr;
};

// The filter this program uses; `module` is null when it cannot be had (kelvara.dll or one of
// its exports missing).
FilterExports LoadFilter();

// The library's path as the filter's block takes it: 8-bit characters that the filter's
// CreateFileA opens as this very file, never as another. On Linux the path as it is. On Windows,
// where the command holds paths as UTF-8, the path in the ANSI code page when it converts there
// and back unchanged, else its short (8.3) form; never a look-alike that the code page's best
// fit would make of it.
struct FilterPath {
    std::string bytes;  // for the block; empty when there is none
    std::string why;    // why there is none; empty too when the file does not exist
};
FilterPath PathForFilter(const char *path);

struct HostedImport {
    FilterError result = 0;             // ImportGR's code; 0 on success
    bool opened = false;                // whether the library file could be opened at all
    std::vector<uint8_t> metafileBits;  // the finished metafile (GetMetaFileBitsEx)
    int32_t right = 0, bottom = 0;      // the picture's bounds (0, 0, right, bottom)
    std::string name;                   // the graphic's name as the query pass gave it, 8-bit
};

// The finished metafile's bits for a host that only writes them out. On Linux the metafile is
// kept, and its bits read where the stand-in holds them, until this goes; on Windows they are
// copied out (GetMetaFileBitsEx) and the metafile deleted at once.
struct KeptMetafile {
    std::span<const uint8_t> bits;
#ifdef _WIN32
    std::vector<uint8_t> copy;
#else
    HMETAFILE handle{};
    ~KeptMetafile();
#endif
    KeptMetafile() = default;
    KeptMetafile(const KeptMetafile &) = delete;
    KeptMetafile &operator=(const KeptMetafile &) = delete;
};

// Keeps a finished metafile in `kept`, which owns it from now on: false when its bits cannot be
// had. The metafile is gone by the time `kept` is.
bool KeepMetafile(HMETAFILE metafile, KeptMetafile &kept);

// What an import shows. With `progress` it runs in ModeInteractive, with the progress dialog;
// otherwise in a mode without any dialog. On Linux, `interrupts` makes Ctrl-C press its Cancel
// and `line` draws it on stderr; without them the import touches neither signals nor stderr,
// as a library must not.
struct ImportDialogs {
    bool progress = false;
    bool interrupts = false;
    bool line = false;
    int codePage = DefaultCodePage;  // the line's name is decoded from it
};

// `library` is a PathForFilter's bytes. With `kept`, the metafile goes there and `metafileBits`
// stays empty.
HostedImport ImportThroughFilter(const FilterExports &filter, const char *library, int32_t index,
                                 ImportDialogs dialogs, KeptMetafile *kept = nullptr);

// `interactive`: the progress dialog with Ctrl-C as its Cancel, and its line on stderr unless
// `quiet`, the name on it decoded from `codePage`; otherwise no dialog at all.
inline HostedImport ImportThroughFilter(const FilterExports &filter, const char *library, int32_t index,
                                        bool interactive, bool quiet, KeptMetafile *kept = nullptr,
                                        int codePage = DefaultCodePage)
{
    return ImportThroughFilter(filter, library, index,
                               ImportDialogs{interactive, interactive, interactive && !quiet, codePage}, kept);
}

// The bits of a finished metafile, which is deleted: the standard metafile, header first. Empty
// when they cannot be had in full.
std::vector<uint8_t> TakeMetafileBits(HMETAFILE metafile);

// The index of the first graphic whose directory name is exactly `name`, as its bytes or as its
// text in the code page (UTF-8), found by query passes as a host would make them; -1 when none
// has it. A failure the query leaves pending is in `result`; a file that is no library at all (no pending error) has `listed` false, and the
// import tells why.
struct NamedGraphic {
    FilterError result = 0;
    bool listed = false;
    int32_t index = -1;
};
NamedGraphic FindGraphicNamed(const FilterExports &filter, const char *library, const char *name, int codePage);

// Whether the user sits at the other end of stderr, to see a progress dialog.
bool StderrIsTerminal();
