// Seed corpora for the fuzz targets, made by our library writer: every operation in every point
// encoding and style, plain and packed with several lengthBits and chunk tables, in libraries
// of the three kinds.
//   kelvara-fuzz-seeds DIR   writes DIR/import, DIR/unpack and DIR/directory
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "every_operation.h"
#include "library/reader.h"

namespace {

using kw::Bytes;
namespace fs = std::filesystem;

Bytes Separate(uint8_t code)
{
    kw::Ops ops;
    switch (code) {
    case kw::OpPolyline: ops.Polyline(StylePen, {{1, 2}, {3, 4}}); break;
    case kw::OpPolygon: ops.Polygon(StyleBrush | 0x08, {{1, 1}, {5, 1}, {3, 6}}); break;
    case kw::OpRectangle: ops.Rectangle(StyleBrush, 1, 2, 30, 40); break;
    case kw::OpPath: ops.Path(StylePen | 0x04, kw::PathBuilder().Move({0, 0}).Curves({{{{9, 9}, {20, 0}, {30, 30}}}})); break;
    case kw::OpPenWidth: ops.PenWidth(9); break;
    case kw::OpBrushColor: ops.BrushColor(1, 2, 3); break;
    case kw::OpPenColor: ops.PenColor(4, 5, 6); break;
    case kw::OpSkipByte: ops.SkipByte(); break;
    default: ops.Undefined(code, 1, 2); break;
    }
    return ops.End().bytes;
}

struct Writer {
    fs::path dir;
    int serial = 0;
    void Put(const Bytes &bytes)
    {
        char name[32];
        std::snprintf(name, sizeof name, "seed-%04d", serial++);
        kw::WriteWholeFile((dir / name).string(), bytes);
    }
};

std::vector<kw::Library> Libraries()
{
    std::vector<kw::Library> libs;
    const char *kinds[] = {"KQA", "KQB", "KQC"};
    for (int k = 0; k < 3; ++k) {
        const uint16_t w = k == 1 ? 36 : 144, h = k == 2 ? 36 : 100;
        kw::Library lib(kinds[k], "Every operation");
        for (uint8_t encoding : {kw::EncBytes, kw::EncAbsolute, kw::EncNibbles})
            lib.Add("plain", kw::PlainRecord(kw::EveryOperation(encoding), w, h));
        for (int bits : {0, 4, 8, 12, 16})
            lib.Add("packed", kw::PackedRecord(kw::EveryOperation(kw::EncNibbles), w, h, bits, bits % 3 + 1));
        kw::Record continued;
        continued.ops = kw::EveryOperation(kw::EncBytes);
        continued.ops.pop_back();  // the end operation comes from the stored bytes
        continued.packed = true;
        continued.continuation = kw::Ops().Rectangle(StylePen, 0, 0, 9, 9).End().bytes;
        lib.Add("continued", continued.Build());
        libs.push_back(lib);
    }
    for (uint8_t code : {1, 2, 8, 11, 12, 14, 15, 16, 3}) {
        kw::Library plain("KQA", "One operation");
        plain.Add("g", kw::PlainRecord(Separate(code)));
        libs.push_back(plain);
        kw::Library packed("KQA", "One operation, packed");
        packed.Add("g", kw::PackedRecord(Separate(code)));
        libs.push_back(packed);
    }
    // Paths asking for more points than a point list can hold: with their points, without
    // enough bytes for them, and ended by an unknown command before any point.
    for (int variant = 0; variant < 3; ++variant) {
        Bytes commands{variant == 2 ? uint8_t{'X'} : uint8_t{'M'}};
        for (int i = 0; i < 17; ++i)
            commands.insert(commands.end(), {'B', 255});
        commands.push_back(0);
        kw::Ops ops;
        ops.PathRaw(StylePen | 0x08, commands, {}).Raw(Bytes(variant == 0 ? 1 + 17 * 255 * 3 : 40, 0x77));
        kw::Library lib("KQA", "Many curves");
        lib.Add("g", variant == 0 ? kw::PackedRecord(ops.End().bytes) : kw::PlainRecord(ops.End().bytes));
        libs.push_back(lib);
    }
    // A long packed record, whose decoding runs past the first span of output.
    kw::Ops longer;
    for (int i = 0; i < 600; ++i)
        longer.PenColor(static_cast<uint8_t>(i), 0, 0).Rectangle(StyleBrush, static_cast<uint16_t>(i % 50), 1, 60, 60);
    kw::Library lib("KQB", "Long");
    lib.Add("g", kw::PackedRecord(longer.End().bytes, 72, 144));
    libs.push_back(lib);
    libs.push_back(kw::Library("KQA", "Empty"));
    return libs;
}

// Output of a few symbols in runs and repeats: packs small, unpacks past the first span.
Bytes FewSymbols(size_t n)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>("abcab"[(i / 7 + i * i / 97) % 5]);
    return out;
}

Bytes UnpackInput(int lengthBits, int32_t unpackedSize, uint8_t budget, int8_t packedDelta, const Bytes &stream)
{
    Bytes out;
    kw::PutU8(out, static_cast<uint32_t>(lengthBits));
    kw::PutS32(out, unpackedSize);
    kw::PutU8(out, budget);
    kw::PutU8(out, static_cast<uint8_t>(packedDelta));
    kw::PutBytes(out, stream);
    return out;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvara-fuzz-seeds DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    Writer import{root / "import"}, unpack{root / "unpack"}, directory{root / "directory"};
    for (Writer *w : {&import, &unpack, &directory}) {
        fs::remove_all(w->dir);
        fs::create_directories(w->dir);
    }

    for (const kw::Library &lib : Libraries()) {
        const Bytes file = lib.Build();
        // The preview reads the record at the offset in the input's last four bytes.
        for (size_t i = 0; i < lib.entries.size() || i == 0; ++i) {
            Bytes withOffset = file;
            kw::PutS32(withOffset, lib.RecordOffset(i));
            import.Put(withOffset);
        }
        Bytes withIndex = file;
        kw::PutU16(withIndex, static_cast<uint32_t>(lib.entries.size() / 2));
        directory.Put(withIndex);
    }

    const Bytes ops = kw::EveryOperation(kw::EncBytes);
    for (int bits = 0; bits <= 16; ++bits) {
        const Bytes stream = kw::Pack(ops, bits);
        unpack.Put(UnpackInput(bits, static_cast<int32_t>(ops.size()), 0x00, 0, stream));
        unpack.Put(UnpackInput(bits, static_cast<int32_t>(ops.size()) - 3, 0x80, 0, stream));
    }
    const Bytes longer = FewSymbols(12000);
    for (int bits : {1, 2, 3, 4, 6})
        unpack.Put(UnpackInput(bits, static_cast<int32_t>(longer.size()), 0x00, 0, kw::Pack(longer, bits)));
    unpack.Put(UnpackInput(4, 9, 0x00, 0, {0x03, 0x61, 0x62, 0x4F, 0xEE}));
    unpack.Put(UnpackInput(16, 70000, 0x00, 0, {0x00, 0xFF, 0xFF, 0x00, 0x00}));
    unpack.Put(UnpackInput(4, 100, 0x81, -1, {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 0x00, 0x10}));
    return 0;
}
