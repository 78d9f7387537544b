#pragma once
// The viewer page of `kelvara view`: the web build's viewer.html, one self-contained file, found
// beside the command, and filled with a library so that the page opens it on load.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The places the page is looked for, in order, for a command in `folder`: beside it (the
// Windows folder and zip), under the prefix it is installed in (PREFIX/bin/kelvara and
// PREFIX/share/kelvara/viewer.html), above it on Windows (the zip's x64\kelvara.exe) and, for a
// command in a build folder of the tree (one with CMakeCache.txt), the web build's beside it
// (build/native/kelvara and build/web/viewer.html).
std::vector<std::string> ViewerPagePlaces(const std::string &folder, bool buildFolder);

// The page's text with the library inside it: its bytes in base64 in the page's empty data
// block, with its name (UTF-8) and the code page of its names. False when `page` has no such
// block, or more than one: it is not a viewer page.
struct FilledPage {
    std::string_view head, tail;  // the page before and after what is added
    std::string added;
};
bool FillViewerPage(std::string_view page, const std::vector<uint8_t> &library, const std::string &name,
                    int codePage, FilledPage &out);

// RFC 4648 base64, with padding.
std::string Base64(const std::vector<uint8_t> &bytes);
