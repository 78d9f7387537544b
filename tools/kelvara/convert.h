#pragma once
// kelvara convert: the steps that turn one library into a folder of files, taken once for a
// single library and for every library of an archive (archive_convert.cpp).

#include <optional>
#include <string>
#include <vector>

#include "code_page.h"
#include "conversion.h"
#include "file_names.h"
#include "imported_picture.h"
#include "library_graphics.h"
#include "output_folder.h"

struct ConvertOptions {
    std::vector<std::string> paths;  // libraries and folders, as given
    std::string folder;
    std::vector<std::string> formats{"svg", "wmf"};
    int jobs = 0;
    bool quiet = false;
    bool update = false;  // keep each file that is not older than its library
    int codePage = DefaultCodePage;           // the names' code page
    NameRule names = NameRule::Readable;      // --ascii-names: NameRule::Ascii
};

// One library on its way into its folder.
struct LibraryConversion {
    std::string library;    // the library's path
    Conversion conversion;  // its name, kind and graphics, each with its file stem
    std::string stemName;   // its name as the file-name rule takes it (UTF-8, or its bytes)
    std::optional<FileTime> modified;  // the library's last change, for --update
    OutputFolder folder;
    std::string pdfName;                   // the library as one PDF, when PDF is asked for
    std::vector<ImportedPicture> pictures;  // each converted graphic's, for that PDF
    LibraryGraphics graphics;  // open while its graphics are converted
};

// Opens the library, lists it and names the files of its graphics (and its PDF, when the formats
// ask for one); throws FilterError, with `opened` telling whether the file could be opened at all
// (as OpenLibraryGraphics).
void ListForConversion(const ConvertOptions &options, const std::string &library, LibraryConversion &out,
                       bool &opened);

// An archive's library, closed after it was listed, opened again for its graphic `g`: false, with
// the failure recorded as the graphic's, when it cannot be (its next graphic tries again).
bool ReopenForGraphic(const ConvertOptions &options, LibraryConversion &library, GraphicResult &g) noexcept;

// One graphic, start to end, imported from the open library; whatever goes wrong, a failed
// allocation too, stays with the graphic, which has all its files or none. Safe to run for
// several graphics of a library at once.
void ConvertGraphic(const ConvertOptions &options, LibraryConversion &library, GraphicResult &g) noexcept;

// WriteFolderText whose `why` names the file: "cannot write NAME: REASON". `Text` is the whole
// text or a TextMaker that writes it as it is made.
template <class Text>
bool WriteNamedText(const OutputFolder &folder, const std::string &name, const Text &text, bool keepSame,
                    std::string &why)
{
    if (WriteFolderText(folder, name, text, keepSame, why))
        return true;
    why = "cannot write " + name + ": " + why;
    return false;
}

// A line on stderr for each graphic that failed: "kelvara: LIBRARY: graphic N "NAME": ERROR".
void PrintFailedGraphics(const Conversion &conversion);

// Writes the library's PDF, manifest.json and index.html (with --update, only where they are
// older than the library or change, and first removing the files of its earlier manifest that
// no graphic claims now) and closes its folder. The manifest is written even when
// the PDF cannot be, and the sheet only after the manifest. False, with each failure naming
// its file in `failures`, when any cannot be written. Throws bad_alloc.
bool FinishLibraryConversion(const ConvertOptions &options, LibraryConversion &library,
                             std::vector<std::string> &failures);

// An archive: several paths, or folders; every library found goes to a folder of its own.
int RunArchiveConvert(const ConvertOptions &options);
