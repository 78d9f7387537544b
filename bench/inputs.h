#pragma once
// Benchmark inputs, made at run time by our library writer and kept for the whole run: byte
// streams of three kinds for the unpacker, and libraries of graphics for the import, the
// preview and the listing.

#include <cstdint>
#include <memory>
#include <string>

#include "writer.h"

namespace bench {

enum class StreamKind { Text, Drawing, Incompressible };
const char *KindName(StreamKind kind);

// At least `size` bytes (exactly `size` after trimming) of the kind, the same on every run.
kw::Bytes MakeStream(StreamKind kind, size_t size);

// An operation stream of mixed shapes (open lines, filled and outlined polygons, rectangles,
// paths with lines and curves) with pen and brush changes between them, `points` points in all.
struct Drawing {
    kw::Bytes ops;
    int64_t points = 0;
    int64_t shapes = 0;
};
Drawing MakeDrawing(int64_t points, uint32_t seed = 1);
// `shapes` shapes of a typical size (a dozen or two points each).
Drawing MakeTypicalDrawing(int64_t shapes, uint32_t seed = 1);

// The graphics' box in source units.
constexpr uint16_t Width = 1000, Height = 800;
// The one open line of the thumbnail's peak memory (peak_memory.sh): the most points a metafile's
// shape holds, its count being a signed 16-bit number (a longer line is refused by GDI's call).
constexpr int32_t PolylinePoints = 32767;

// A library file on disk, removed at the end of the run.
struct LibraryFile {
    kw::Library lib;
    std::unique_ptr<kw::TempFile> file;
    size_t fileBytes = 0;
    const char *Path() const { return file->Path(); }
};
std::unique_ptr<LibraryFile> SaveLibrary(kw::Library lib);

// One graphic of `points` points, stored plain or packed.
const LibraryFile &LargeGraphicLibrary(int64_t points, bool packed);
// One typical graphic of `shapes` shapes, plain.
const LibraryFile &TypicalGraphicLibrary(int64_t shapes);
// `count` small graphics, each a few shapes.
const LibraryFile &ListingLibrary(int32_t count);

}  // namespace bench
