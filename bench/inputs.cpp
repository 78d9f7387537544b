/*
 * Builds the benchmarks' inputs from fixed seeds: byte streams, and libraries holding generated
 * drawings. DrawShapes makes one Random and shares it with its Walk, so the order of draws is part
 * of the result, and an added draw shifts what follows it. The finished operation bytes go into
 * plain or packed records, then into a library saved to a temporary file. The three library
 * functions keep those files in static maps, so asking again with the same parameters returns the
 * same object.
 */
#include "inputs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "library/reader.h"

namespace bench {

namespace {

// A small deterministic generator, so that every run measures the same bytes.
struct Random {
    uint64_t state;
    // A xorshift state of zero would stay zero for good; the + 1 makes seed 0 start from state 1.
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 16);
    }
    // Both ends are included: Between(-6, 6) adds Next() % 13 to -6. `hi` must not be below `lo`.
    int32_t Between(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(Next() % uint32_t(hi - lo + 1)); }
};

// Words drawn with a skewed frequency from a fixed vocabulary, in lines of prose.
kw::Bytes TextStream(size_t size)
{
    Random rnd(7);
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i) {
        std::string w;
        // The letter's index is scaled by one, two or three thirds, which favors the front of the
        // string: 25 becomes 8, 16 or 25.
        for (int n = rnd.Between(1, 9); n > 0; --n)
            w.push_back(static_cast<char>("etaoinshrdlcumwfgypbvkjxqz"[rnd.Next() % 26 * (rnd.Next() % 3 + 1) / 3]));
        words.push_back(w);
    }
    kw::Bytes out;
    size_t column = 0;
    while (out.size() < size) {
        const uint32_t a = rnd.Next() % 2000, b = rnd.Next() % 2000;
        // The smaller of two draws, squared and scaled, leans towards low indexes: 1000 and 1500
        // give word 500. The highest result is 1998, inside the 2000 words.
        const std::string &w = words[std::min(a, b) * std::min(a, b) / 2000];  // common words first
        kw::PutBytes(out, w);
        column += w.size() + 1;
        const uint32_t p = rnd.Next() % 16;
        out.push_back(column > 72 ? '\n' : p == 0 ? ',' : p == 1 ? '.' : ' ');
        if (column > 72)
            column = 0;
    }
    // The last word may run past `size`; the surplus is cut here.
    out.resize(size);
    return out;
}

kw::Bytes RandomStream(size_t size)
{
    Random rnd(11);
    kw::Bytes out(size);
    for (uint8_t &b : out)
        b = static_cast<uint8_t>(rnd.Next());
    return out;
}

// Points over the graphic's box the way drawings place them: most shapes are copies of a few
// motifs (symbols, hatching, lettering) put down at new places, the rest free-hand walks of
// mostly short steps with a jump now and then.
struct Walk {
    // The caller's own generator, not a copy: steps and shape choices draw from one sequence, and
    // it must outlive the Walk.
    Random &rnd;
    // Kept from shape to shape, so a free-hand walk sets out from where the shape before it ended.
    kw::Point at{Width / 2, Height / 2};
    std::vector<std::vector<kw::Point>> motifs;  // steps of each motif

    explicit Walk(Random &r) : rnd(r)
    {
        for (int m = 0; m < 24; ++m) {
            std::vector<kw::Point> steps;
            for (int32_t n = rnd.Between(3, 40); n > 0; --n)
                steps.push_back({rnd.Between(-6, 6), rnd.Between(-6, 6)});
            motifs.push_back(steps);
        }
    }
    kw::Point Step()
    {
        // One step in eight may reach 120 units either way, the others 7.
        const int32_t reach = rnd.Next() % 8 == 0 ? 120 : 7;
        // Clamping keeps x within 0 to 999 and y within 0 to 799, so AddShape can narrow them to
        // 16 bits without loss.
        at.x = std::clamp(at.x + rnd.Between(-reach, reach), 0, Width - 1);
        at.y = std::clamp(at.y + rnd.Between(-reach, reach), 0, Height - 1);
        return at;
    }
    std::vector<kw::Point> Steps(int32_t n)
    {
        std::vector<kw::Point> p;
        // Seven shapes in ten copy a motif. The repeated steps give a packer matches to find,
        // which free-hand points seldom would.
        if (rnd.Next() % 10 < 7) {
            const std::vector<kw::Point> &motif = motifs[rnd.Next() % motifs.size()];
            at = {rnd.Between(50, Width - 50), rnd.Between(50, Height - 50)};
            // A motif shorter than `n` starts over: with 5 steps and n = 12 it runs through twice
            // and then takes steps 0 and 1. Motifs have at least 3 steps, so the modulo is never
            // by zero.
            for (size_t i = 0; static_cast<int32_t>(p.size()) < n; i = (i + 1) % motif.size()) {
                at.x = std::clamp(at.x + motif[i].x, 0, Width - 1);
                at.y = std::clamp(at.y + motif[i].y, 0, Height - 1);
                p.push_back(at);
            }
            return p;
        }
        for (int32_t i = 0; i < n; ++i)
            p.push_back(Step());
        return p;
    }
};

// One shape of about `size` points; returns the points it took.
int64_t AddShape(kw::Ops &ops, Random &rnd, Walk &walk, int32_t size)
{
    const uint8_t both = StyleBrush | StylePen;
    const uint8_t brushOnly = StyleBrush, penOnly = StylePen;
    // Of ten equal draws, three give an open line, three a closed polygon, one a polygon without
    // its first point repeated, one a rectangle and two a path.
    switch (rnd.Next() % 10) {
    case 0:
    case 1:
    case 2: {
        std::vector<kw::Point> p = walk.Steps(std::max(size, 2));
        ops.Polyline(ops.Shortest(StylePen, p), p);
        return static_cast<int64_t>(p.size());
    }
    case 3:
    case 4:
    case 5: {
        std::vector<kw::Point> p = walk.Steps(std::max(size, 3));
        // The repeated point counts too, so this shape takes one more than the steps asked for.
        p.push_back(p.front());  // closed: filled and outlined at once
        ops.Polygon(ops.Shortest(both, p), p);
        return static_cast<int64_t>(p.size());
    }
    case 6: {
        std::vector<kw::Point> p = walk.Steps(std::max(size, 3));
        ops.Polygon(ops.Shortest(rnd.Next() % 2 ? both : brushOnly, p), p);
        return static_cast<int64_t>(p.size());
    }
    case 7: {
        const kw::Point a = walk.Step(), b = walk.Step();
        // The two steps may lie in any direction; min and max sort them into left, top, right and
        // bottom.
        ops.Rectangle(both, static_cast<uint16_t>(std::min(a.x, b.x)), static_cast<uint16_t>(std::min(a.y, b.y)),
                      static_cast<uint16_t>(std::max(a.x, b.x)), static_cast<uint16_t>(std::max(a.y, b.y)));
        return 2;
    }
    default: {
        kw::PathBuilder path;
        path.Move(walk.Step());
        // A curve takes three points and the move one; lines fill the rest. Size 30 gives 5 curves
        // and 14 line points: 1 + 14 + 15 = 30. Size 2 still gets one curve and one line point, 5
        // in all.
        const int32_t curves = std::max(size / 6, 1);
        path.Lines(walk.Steps(std::max(size - 1 - 3 * curves, 1)));
        std::vector<std::array<kw::Point, 3>> c;
        for (int32_t i = 0; i < curves; ++i)
            c.push_back({walk.Step(), walk.Step(), walk.Step()});
        path.Curves(c);
        if (rnd.Next() % 2)
            path.Close();
        ops.Path(ops.Shortest(rnd.Next() % 2 ? both : penOnly, path.points), path);
        return static_cast<int64_t>(path.points.size());
    }
    }
}

// Stops at a number of points or of shapes; a limit of 0 is switched off, and with both at 0 the
// drawing holds only its end.
Drawing DrawShapes(uint32_t seed, int32_t minSize, int32_t maxSize, int64_t points, int64_t shapes)
{
    Random rnd(seed);
    Walk walk(rnd);
    Drawing d;
    kw::Ops ops;
    while ((points > 0 && d.points < points) || (shapes > 0 && d.shapes < shapes)) {
        // Holds for shape 0 as well, so both colors are set before anything is drawn.
        if (d.shapes % 8 == 0) {
            ops.PenColor(static_cast<uint8_t>(rnd.Next()), static_cast<uint8_t>(rnd.Next()), static_cast<uint8_t>(rnd.Next()));
            ops.BrushColor(static_cast<uint8_t>(rnd.Next()), static_cast<uint8_t>(rnd.Next()), static_cast<uint8_t>(rnd.Next()));
        }
        if (d.shapes % 32 == 5)
            ops.PenWidth(static_cast<uint8_t>(rnd.Between(0, 4)));
        int32_t size = rnd.Between(minSize, maxSize);
        // Shrinks the last shapes to the points still wanted, but not below 2. The total can still
        // end slightly over, since a closed polygon adds a point and a path takes at least 5.
        if (points > 0)
            size = static_cast<int32_t>(std::min<int64_t>(size, std::max<int64_t>(points - d.points, 2)));
        d.points += AddShape(ops, rnd, walk, size);
        ++d.shapes;
    }
    ops.End();
    d.ops = std::move(ops.bytes);
    return d;
}

template <class Key>
const LibraryFile &Cached(std::map<Key, std::unique_ptr<LibraryFile>> &cache, const Key &key,
                          kw::Library (*make)(const Key &))
{
    // Indexing adds an empty slot for a new key, filled just below. The LibraryFile lives on the
    // heap, so references handed out stay good as the map grows.
    std::unique_ptr<LibraryFile> &slot = cache[key];
    if (!slot)
        slot = SaveLibrary(make(key));
    return *slot;
}

}  // namespace

const char *KindName(StreamKind kind)
{
    switch (kind) {
    case StreamKind::Text: return "text";
    case StreamKind::Drawing: return "drawing";
    case StreamKind::Incompressible: return "random";
    }
    return "?";
}

kw::Bytes MakeStream(StreamKind kind, size_t size)
{
    switch (kind) {
    case StreamKind::Text:
        return TextStream(size);
    case StreamKind::Drawing: {
        kw::Bytes ops;
        // Each round uses a new seed, so a long stream is not one drawing repeated, which would
        // pack too well. The cut below may fall inside an operation.
        for (uint32_t seed = 1; ops.size() < size; ++seed)
            kw::PutBytes(ops, MakeDrawing(100000, seed).ops);
        ops.resize(size);
        return ops;
    }
    case StreamKind::Incompressible:
        return RandomStream(size);
    }
    return {};
}

Drawing MakeDrawing(int64_t points, uint32_t seed) { return DrawShapes(seed, 2, 60, points, 0); }

Drawing MakeTypicalDrawing(int64_t shapes, uint32_t seed) { return DrawShapes(seed, 3, 30, 0, shapes); }

std::unique_ptr<LibraryFile> SaveLibrary(kw::Library lib)
{
    auto f = std::make_unique<LibraryFile>();
    const kw::Bytes bytes = lib.Build();
    f->fileBytes = bytes.size();
    f->file = std::make_unique<kw::TempFile>(bytes);
    // Moved only after Build has used it; the library stays with its file for callers that need it
    // again.
    f->lib = std::move(lib);
    return f;
}

const LibraryFile &LargeGraphicLibrary(int64_t points, bool packed)
{
    static std::map<std::pair<int64_t, bool>, std::unique_ptr<LibraryFile>> cache;
    // The lambda captures nothing, as it must to become the plain function pointer Cached takes;
    // all it needs comes in the key.
    return Cached<std::pair<int64_t, bool>>(cache, {points, packed}, [](const std::pair<int64_t, bool> &k) {
        // The seed is the default for both forms, so plain and packed libraries of one size hold
        // the same operations.
        const Drawing d = MakeDrawing(k.first);
        kw::Library lib("KQA", "Large");
        lib.Add("Large", k.second ? kw::PackedRecord(d.ops, Width, Height) : kw::PlainRecord(d.ops, Width, Height));
        return lib;
    });
}

const LibraryFile &TypicalGraphicLibrary(int64_t shapes)
{
    static std::map<int64_t, std::unique_ptr<LibraryFile>> cache;
    return Cached<int64_t>(cache, shapes, [](const int64_t &n) {
        kw::Library lib("KQA", "Typical");
        lib.Add("Typical", kw::PlainRecord(MakeTypicalDrawing(n).ops, Width, Height));
        return lib;
    });
}

const LibraryFile &ListingLibrary(int32_t count)
{
    static std::map<int32_t, std::unique_ptr<LibraryFile>> cache;
    return Cached<int32_t>(cache, count, [](const int32_t &n) {
        kw::Library lib("KQA", "Many");
        char name[32];
        for (int32_t i = 0; i < n; ++i) {
            std::snprintf(name, sizeof name, "Graphic %05d", static_cast<int>(i));
            // Seeds run from 1 to 97 and start over, so graphics 0 and 97 hold the same drawing.
            lib.Add(name, kw::PlainRecord(MakeTypicalDrawing(4, static_cast<uint32_t>(i % 97 + 1)).ops, Width, Height));
        }
        return lib;
    });
}

}  // namespace bench
