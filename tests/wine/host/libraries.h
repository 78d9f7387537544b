#pragma once
// The libraries the Wine tests and the metafile comparison work on, built by our writer.

#include <windows.h>

#include <string>
#include <vector>

#include "writer.h"

namespace fixtures {

// Five 72 x 72 graphics, each a rectangle over its whole box filled in a colour of its own, so
// that a preview shows which one it is. Entry 4's name fills all 32 bytes.
kw::Library Shelf();
extern const char *const ShelfName;
extern const char *const ShelfNames[5];
COLORREF ShelfColour(int index);

// One graphic of many operations: an import that reports progress twenty times.
kw::Library LongGraphic();
extern const char *const LongName;

// A graphic with shapes of every kind in several colours, for screenshots.
kw::Library Showcase();

// Libraries whose graphics, between them, use every operation, encoding, kind and packing.
struct NamedLibrary {
    std::string name;  // a file name without directory
    kw::Library library;
};
std::vector<NamedLibrary> ComparisonLibraries();

// Writes `library` to a new file in the temporary directory; removed when the object goes.
class LibraryFile {
public:
    explicit LibraryFile(const kw::Library &library);
    explicit LibraryFile(const kw::Bytes &bytes);
    const char *Path() const { return file_.Path(); }

private:
    kw::TempFile file_;
};

}  // namespace fixtures
