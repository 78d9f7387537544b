// The module's C interface for the JavaScript API. The library is the file /library.kqlib (LibraryFile) in the
// module's memory file system, written there by the caller; it is listed and its graphics
// imported through libkelvara (kelvara.h), as `kelvara list` and `kelvara import` list and import
// them, so that the texts, bytes and codes are the command's own. Each call leaves one answer behind,
// read with the getters until the next call. Names are decoded from the code page a call is
// given (a Windows number, see kelvara_code_page; 0 is windows-1252) by the text module, through
// JavaScript's TextDecoder, so that every text handed back is UTF-8. An answer of several files gives each one's size
// (kelvara_part). A call that takes text (formats, paths) finds it in the input buffer, which
// the caller fills after kelvara_input.
//
// A conversion is `kelvara convert`'s own: the library opened, listed and its graphics imported
// as convert takes them (library_graphics.h: through libkelvara, which draws each graphic from
// its record with a reader it keeps), and its manifest.json and index.html, those of an archive
// too, written by its code.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "archive_folders.h"
#include "archive_listing.h"
#include "code_page.h"
#include "contact_sheet.h"
#include "conversion.h"
#include "failure.h"
#include "file_names.h"
#include "kelvara.h"
#include "library_graphics.h"
#include "library_listing.h"
#include "listing.h"
#include "manifest.h"
#include "picture_file.h"
#include "shown_text.h"

namespace {

constexpr char LibraryFile[] = "/library.kqlib";
// The library being converted or added to an archive: a file of its own, so that the library
// shown may change meanwhile.
constexpr char ConversionFile[] = "/conversion.kqlib";

struct Answer {
    FilterError code = 0;      // 0, or the filter's code
    std::string message;       // the failure's text; empty on success
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> parts;  // the size of each file in `bytes`, when it holds several
    int32_t right = 0, bottom = 0;
};
Answer answer;
std::vector<uint8_t> input;

// The input as NUL-separated fields.
std::vector<std::string> InputFields()
{
    std::vector<std::string> fields;
    const std::string_view all(reinterpret_cast<const char *>(input.data()), input.size());
    for (size_t start = 0; start <= all.size();) {
        const size_t end = std::min(all.find('\0', start), all.size());
        fields.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

void AddPart(std::string_view text)
{
    answer.bytes.insert(answer.bytes.end(), text.begin(), text.end());
    answer.parts.push_back(static_cast<uint32_t>(text.size()));
}

void AddPart(const std::vector<uint8_t> &bytes)
{
    AddPart(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

// The library of the memory file system on its way through a conversion, as convert takes one.
struct WebConversion {
    Conversion conversion;
    std::vector<std::string> formats;  // svg and wmf are made here, png by the caller
    LibraryGraphics library;
};
WebConversion *conversion = nullptr;

// The graphic as it was before it was converted: its index, name and stem.
GraphicResult Unconverted(const GraphicResult &g)
{
    GraphicResult fresh;
    fresh.index = g.index;
    fresh.name = g.name;
    fresh.stem = g.stem;
    return fresh;
}

// The archive: each library as it was listed and converted, and the files skipped; the PATHs
// given and where below them each library was found, for its folder.
Archive archive;
std::vector<std::string> archivePaths;
std::vector<FoundLibrary> archiveFound;

void Fail(FilterError code, std::string message)
{
    answer.code = code;
    answer.message = std::move(message);
}

// The filter's failure, in the words `kelvara` prints for it.
void FailAfterOpening(FilterError code, bool opened)
{
    Fail(code, opened ? FailureMessage(code) : "cannot open file");
}

// The library opened through libkelvara: false, with the failure as the answer, when it cannot be.
bool OpenLibrary(OpenedLibrary &library, int codePage, const char *file = LibraryFile)
{
    bool opened = false;
    if (const FilterError code = OpenListedLibrary(file, codePage ? codePage : DefaultCodePage, library, opened)) {
        FailAfterOpening(code, opened);
        return false;
    }
    return true;
}

// The same, for its graphics as convert takes them.
bool OpenGraphics(LibraryGraphics &library, int codePage, const char *file = LibraryFile)
{
    bool opened = false;
    std::string why;  // always empty: the module reads any path
    if (const FilterError code = OpenLibraryGraphics(file, codePage ? codePage : DefaultCodePage, library, opened, why)) {
        FailAfterOpening(code, opened);
        return false;
    }
    return true;
}

// The same, for its listing only.
bool ReadListing(Listing &listing, int codePage, const char *file = LibraryFile)
{
    LibraryGraphics library;
    if (!OpenGraphics(library, codePage, file))
        return false;
    listing = std::move(library.listing);
    return true;
}

// A failure to allocate anywhere, the answer's own bytes included, is Out of memory; what was
// allocated on the way is freed by then, so the next call starts afresh.
template <class Work>
int32_t Answering(Work work)
{
    answer = Answer{};
    try {
        work();
    } catch (const std::bad_alloc &) {
        answer = Answer{};
        Fail(OutOfMemory, FailureMessage(OutOfMemory));
    }
    return answer.code;
}

}  // namespace

extern "C" {

// The code page a label names ("1251", "cp1251", "windows-1251"): its number; 0 when no code
// page has that label, minus its number when this build cannot decode it (TextDecoder has no
// 437 or 850).
EMSCRIPTEN_KEEPALIVE int32_t kelvara_code_page(const char *label)
{
    int number = 0;
    if (!CodePageNamed(label, number))
        return 0;
    return CodePageAvailable(number) ? number : -number;
}

// The listing as `kelvara list` prints it: JSON when `json`, else the plain text.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_list(int32_t json, int32_t codePage)
{
    return Answering([&] {
        Listing listing;
        if (!ReadListing(listing, codePage))
            return;
        const std::string text = json ? ListingJson(listing) : ListingText(listing);
        answer.bytes.assign(text.begin(), text.end());
    });
}

// The file-name stems `kelvara convert` gives the graphics, one a line (a stem holds no newline),
// in UTF-8; with `ascii` those of `kelvara convert --ascii-names`.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_file_stems(int32_t codePage, int32_t ascii)
{
    return Answering([&] {
        Listing listing;
        if (!ReadListing(listing, codePage))
            return;
        std::vector<std::string> names;
        for (const ListedGraphic &g : listing.graphics)
            names.push_back(ascii ? g.bytes : g.name);
        for (const std::string &stem : UniqueFileStems(names, ascii ? NameRule::Ascii : NameRule::Readable)) {
            answer.bytes.insert(answer.bytes.end(), stem.begin(), stem.end());
            answer.bytes.push_back('\n');
        }
    });
}

// Graphic `index` as a placeable WMF, or as SVG when `svg` (its <title> the name, decoded), as
// libkelvara renders it for every other program.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_import(int32_t index, int32_t svg, int32_t codePage)
{
    return Answering([&] {
        OpenedLibrary held;
        if (!OpenLibrary(held, codePage))
            return;
        const kelvara_library *library = held.get();
        kelvara_render_options render{};
        render.size = sizeof render;
        render.format = svg != 0 ? KELVARA_FORMAT_SVG : KELVARA_FORMAT_WMF;
        const kelvara_write_fn into = [](void *user, const void *bytes, size_t length) {
            const auto *from = static_cast<const uint8_t *>(bytes);
            static_cast<std::vector<uint8_t> *>(user)->insert(static_cast<std::vector<uint8_t> *>(user)->end(), from,
                                                              from + length);
            return 0;
        };
        kelvara_size size{};
        int code = kelvara_render(library, index, &render, into, &answer.bytes);
        if (code == 0)
            code = kelvara_graphic_size(library, index, &size);
        if (code != 0) {
            answer.bytes.clear();
            return Fail(code, kelvara_error_text(code));
        }
        answer.right = size.width;
        answer.bottom = size.height;
    });
}

// The input buffer, `size` bytes, for the next call that takes text.
EMSCRIPTEN_KEEPALIVE uint8_t *kelvara_input(uint32_t size)
{
    try {
        input.assign(size, 0);
    } catch (const std::bad_alloc &) {
        input.clear();
        return nullptr;
    }
    return input.data();
}

// A conversion of the library in ConversionFile begins: the input is the formats, comma-
// separated, in the order of the manifest's files (svg, wmf and png; png is drawn by the
// caller), and after a NUL the library's path for the manifest. The answer is the graphics'
// file stems, one a line. Names are in `codePage`; with `ascii` the stems are --ascii-names'.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_convert_begin(int32_t codePage, int32_t ascii)
{
    delete conversion;
    conversion = nullptr;
    return Answering([&] {
        LibraryGraphics library;
        if (!OpenGraphics(library, codePage, ConversionFile))
            return;
        auto *c = new WebConversion;
        conversion = c;
        c->library = std::move(library);
        const Listing &listing = c->library.listing;
        const std::vector<std::string> fields = InputFields();
        const std::string &list = fields[0];
        c->conversion.libraryPath = fields.size() > 1 ? fields[1] : "";
        for (size_t start = 0; start <= list.size();) {
            const size_t comma = std::min(list.find(',', start), list.size());
            c->formats.push_back(list.substr(start, comma - start));
            start = comma + 1;
        }
        c->conversion.libraryName = listing.name;
        c->conversion.kind = listing.kind;
        std::vector<std::string> names;
        for (const ListedGraphic &g : listing.graphics)
            names.push_back(ascii ? g.bytes : g.name);
        const std::vector<std::string> stems = UniqueFileStems(names, ascii ? NameRule::Ascii : NameRule::Readable);
        c->conversion.graphics.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            GraphicResult &g = c->conversion.graphics[i];
            g.index = static_cast<int32_t>(i);
            g.name = listing.graphics[i].name;
            g.stem = stems[i];
            answer.bytes.insert(answer.bytes.end(), g.stem.begin(), g.stem.end());
            answer.bytes.push_back('\n');
        }
        c->library.listing = Listing();  // named: the conversion holds what it needs of it
    });
}

// Graphic `index` of the conversion, as convert makes it: its SVG and WMF files, each a part
// in the order of the formats, its size as width and height; or the failure, kept for the
// manifest too.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_convert_graphic(int32_t index)
{
    return Answering([&] {
        if (!conversion || index < 0 || static_cast<size_t>(index) >= conversion->conversion.graphics.size()) {
            Fail(BadFileData, FailureMessage(BadFileData));
            return;
        }
        GraphicResult &g = conversion->conversion.graphics[static_cast<size_t>(index)];
        g = Unconverted(g);
        ImportedPicture picture;
        FilterError code = 0;
        try {
            picture = ImportLibraryGraphic(conversion->library, index);
        } catch (FilterError e) {
            code = e;
        } catch (const std::bad_alloc &) {
            code = OutOfMemory;  // this graphic fails, as convert records it; the next may fit
        }
        if (code != 0) {
            g.error = FailureMessage(code);
            g.code = code;
            Fail(code, g.error);
        } else {
            g.width = answer.right = picture.right;
            g.height = answer.bottom = picture.bottom;
            for (const std::string &format : conversion->formats) {
                PictureFormat as;
                if (format != "png" && PictureFormatNamed(format, as)) {
                    std::vector<uint8_t> bytes;
                    if (!PictureFileBytes(picture.metafileBits, picture.right, picture.bottom, as, RasterScale{},
                                          bytes, g.error, ShownText(g.name))) {
                        Fail(MetafileFailed, g.error);
                        return;
                    }
                    AddPart(bytes);
                }
                g.files.push_back({format, g.stem + "." + format});
            }
            g.converted = true;
        }
        if (!g.converted)
            g.files.clear();
    });
}

// A file that the caller could not make after all (a PNG the browser could not draw): the
// graphic is recorded as failed with `why`, the input.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_convert_failed(int32_t index)
{
    return Answering([&] {
        if (!conversion || index < 0 || static_cast<size_t>(index) >= conversion->conversion.graphics.size())
            return;
        GraphicResult &g = conversion->conversion.graphics[static_cast<size_t>(index)];
        g = Unconverted(g);
        g.error.assign(input.begin(), input.end());
    });
}

// The conversion's manifest.json and index.html, in that order.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_convert_texts()
{
    return Answering([&] {
        if (!conversion)
            return Fail(BadFileData, FailureMessage(BadFileData));
        std::string text;
        const TextPut put = [&](std::string_view piece) { text += piece; };
        PutManifestJson(conversion->conversion, put);
        AddPart(text);
        text.clear();
        PutContactSheetHtml(conversion->conversion, put);
        AddPart(text);
    });
}

// An archive begins, empty: the input is the PATHs given, NUL-separated.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_archive_begin()
{
    return Answering([&] {
        archive = Archive{};
        archiveFound.clear();
        archivePaths = InputFields();
    });
}

// The library in ConversionFile is listed into the archive; the input is its path, its path
// below the PATH given and that PATH's place among them, NUL-separated. The answer is its
// failure, if it has one.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_archive_library(int32_t codePage)
{
    return Answering([&] {
        const std::vector<std::string> fields = InputFields();
        ArchivedLibrary a;
        a.path = fields[0];
        FoundLibrary found{fields[0], fields.size() > 1 ? fields[1] : fields[0],
                           fields.size() > 2 ? static_cast<size_t>(std::strtoul(fields[2].c_str(), nullptr, 10)) : 0};
        archiveFound.push_back(std::move(found));
        Listing listing;
        if (ReadListing(listing, codePage, ConversionFile)) {
            a.name = listing.name;
            a.kind = listing.kind;
            a.count = static_cast<int32_t>(listing.graphics.size());
        } else {
            a.error = answer.message;
            a.code = answer.code;
        }
        archive.libraries.push_back(std::move(a));
    });
}

// A file that is no library, or could not be read: the input is its path and the reason.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_archive_skipped()
{
    return Answering([&] {
        const std::vector<std::string> fields = InputFields();
        archive.skipped.push_back({fields[0], fields.size() > 1 ? fields[1] : "", false});
    });
}

// The output folders of the archive's libraries, one a line in the order they were added (an
// empty line for a library that failed), as convert lays them out.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_archive_folders()
{
    return Answering([&] {
        std::vector<std::vector<std::string>> wanted;
        for (size_t i = 0; i < archive.libraries.size(); ++i)
            if (archive.libraries[i].error.empty())
                wanted.push_back(FolderParts(archivePaths, archiveFound[i], NameRule::Readable));
        const std::vector<std::string> folders = LibraryFolders(wanted, NameRule::Readable);
        size_t next = 0;
        for (ArchivedLibrary &a : archive.libraries) {
            a.folder = a.error.empty() ? folders[next++] : "";
            answer.bytes.insert(answer.bytes.end(), a.folder.begin(), a.folder.end());
            answer.bytes.push_back('\n');
        }
    });
}

// Library `at` of the archive has been converted, as the conversion now kept says; its
// contact sheet, made after this, links the archive's.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_archive_converted(int32_t at)
{
    return Answering([&] {
        if (conversion && at >= 0 && static_cast<size_t>(at) < archive.libraries.size()) {
            const ArchivedLibrary &a = archive.libraries[static_cast<size_t>(at)];
            archive.libraries[static_cast<size_t>(at)].failed = conversion->conversion.Failed();
            conversion->conversion.archiveIndex = ArchiveIndexFrom(a.folder);
            conversion->conversion.libraryPath = a.path;
        }
    });
}

// The archive's manifest.json and index.html, in that order.
EMSCRIPTEN_KEEPALIVE int32_t kelvara_archive_texts()
{
    return Answering([&] {
        AddPart(ArchiveManifestJson(archive));
        AddPart(ArchiveIndexHtml(archive));
    });
}

EMSCRIPTEN_KEEPALIVE uint32_t kelvara_parts() { return static_cast<uint32_t>(answer.parts.size()); }
EMSCRIPTEN_KEEPALIVE uint32_t kelvara_part(uint32_t k) { return k < answer.parts.size() ? answer.parts[k] : 0; }
EMSCRIPTEN_KEEPALIVE const char *kelvara_message() { return answer.message.c_str(); }
EMSCRIPTEN_KEEPALIVE const uint8_t *kelvara_data() { return answer.bytes.data(); }
EMSCRIPTEN_KEEPALIVE uint32_t kelvara_answer_size() { return static_cast<uint32_t>(answer.bytes.size()); }
EMSCRIPTEN_KEEPALIVE int32_t kelvara_width() { return answer.right; }
EMSCRIPTEN_KEEPALIVE int32_t kelvara_height() { return answer.bottom; }

}  // extern "C"
