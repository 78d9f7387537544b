// The module's C interface for the JavaScript API. The library is the file /library.kqlib (LibraryFile) in the
// module's memory file system, written there by the caller; it is listed as `kelvara list` lists
// it and its graphics imported through the filter's exports as `kelvara import` imports them, so
// that the texts, bytes and codes are the command's own. Names are decoded from the code page
// each call is given (a Windows number, see kelvara_code_page) by the text module, through
// JavaScript's TextDecoder, so that every text handed back is UTF-8. Each call leaves one
// answer behind, read with the getters until the next call.
#include <emscripten/emscripten.h>

#include <new>
#include <string>
#include <vector>

#include "code_page.h"
#include "failure.h"
#include "file_names.h"
#include "filter_host.h"
#include "listing.h"
#include "picture_file.h"
#include "shown_text.h"

namespace {

constexpr char LibraryFile[] = "/library.kqlib";

struct Answer {
    FilterError code = 0;      // 0, or the filter's code
    std::string message;       // the failure's text; empty on success
    std::vector<uint8_t> bytes;
    int32_t right = 0, bottom = 0;
};
Answer answer;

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

// False, with the failure as the answer, when the library cannot be listed.
bool ReadListing(Listing &listing, int codePage)
{
    bool opened = false;
    try {
        listing = ReadLibraryListing(LibraryFile, opened, codePage);
        return true;
    } catch (FilterError e) {
        FailAfterOpening(e, opened);
        return false;
    }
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

// Graphic `index` as a placeable WMF, or as SVG when `svg` (its <title> the name, decoded).
EMSCRIPTEN_KEEPALIVE int32_t kelvara_import(int32_t index, int32_t svg, int32_t codePage)
{
    return Answering([&] {
        const HostedImport picture = ImportThroughFilter(LoadFilter(), LibraryFile, index, false, true);
        if (picture.result != 0) {
            FailAfterOpening(picture.result, picture.opened);
            return;
        }
        std::string why;
        if (!PictureFileBytes(picture.metafileBits, picture.right, picture.bottom,
                              svg != 0 ? PictureFormat::Svg : PictureFormat::Wmf, RasterScale{},
                              ShownName(picture.name, codePage), answer.bytes, why)) {
            Fail(MetafileFailed, why);
            return;
        }
        answer.right = picture.right;
        answer.bottom = picture.bottom;
    });
}

EMSCRIPTEN_KEEPALIVE const char *kelvara_message() { return answer.message.c_str(); }
EMSCRIPTEN_KEEPALIVE const uint8_t *kelvara_data() { return answer.bytes.data(); }
EMSCRIPTEN_KEEPALIVE uint32_t kelvara_size() { return static_cast<uint32_t>(answer.bytes.size()); }
EMSCRIPTEN_KEEPALIVE int32_t kelvara_width() { return answer.right; }
EMSCRIPTEN_KEEPALIVE int32_t kelvara_height() { return answer.bottom; }

}  // extern "C"
