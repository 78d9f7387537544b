// Finding the viewer page and putting a library into it.
#include "viewer_page.h"

#include "html_text.h"
#include "view_files.h"

namespace {

// The data block the page reads a library from; empty in the page as it is built.
constexpr std::string_view BlockStart = "<script type=\"application/octet-stream\" id=\"embedded-library\"";
// This must begin with BlockStart and end in "</script>", because FillViewerPage finds its two
// cuts from the lengths of those pieces.
constexpr std::string_view EmptyBlock = "<script type=\"application/octet-stream\" id=\"embedded-library\"></script>";

}  // namespace

std::vector<std::string> ViewerPagePlaces(const std::string &folder, bool buildFolder)
{
    const std::string in = folder + PathSeparator;
    std::vector<std::string> places = {in + "viewer.html"};
#ifdef _WIN32
    places.push_back(in + "..\\viewer.html");
#else
    places.push_back(in + "../share/kelvara/viewer.html");
#endif
    if (buildFolder)
        places.push_back(in + ".." + PathSeparator + "web" + PathSeparator + "viewer.html");
    return places;
}

// Three bytes make 24 bits, written as four digits of six bits each: 4D 61 6E gives "TWFu". One or
// two bytes left over are padded with zero bits and '=', so 4D alone gives "TQ==".
std::string Base64(const std::vector<uint8_t> &bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Groups are rounded up, so 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += {Digits[n >> 18], Digits[(n >> 12) & 63], Digits[(n >> 6) & 63], Digits[n & 63]};
    }
    if (i + 1 == bytes.size()) {
        const uint32_t n = uint32_t(bytes[i]) << 16;
        out += {Digits[n >> 18], Digits[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        out += {Digits[n >> 18], Digits[(n >> 12) & 63], Digits[(n >> 6) & 63], '='};
    }
    return out;
}

bool FillViewerPage(std::string_view page, const std::vector<uint8_t> &library, const std::string &name,
                    int codePage, FilledPage &out)
{
    // The second search starts one past the first match, so a repeated block is refused before
    // `out` is touched.
    const size_t at = page.find(EmptyBlock);
    if (at == std::string_view::npos || page.find(EmptyBlock, at + 1) != std::string_view::npos)
        return false;
    // `head` stops before the opening tag's '>', so that `added` can put its attributes there and
    // close the tag itself. Both `head` and `tail` are views into `page`, whose text must outlive
    // `out`.
    out.head = page.substr(0, at + BlockStart.size());
    out.tail = page.substr(at + EmptyBlock.size() - std::string_view("</script>").size());
    // Base64 holds no character that could end the block early.
    out.added = " data-name=\"" + HtmlText(name) + "\" data-codepage=\"" + std::to_string(codePage) + "\">" +
                Base64(library);
    return true;
}
