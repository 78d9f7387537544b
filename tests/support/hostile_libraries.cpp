/*
 * Makes bad libraries by starting from sound ones built with the writer, overriding a field or an
 * operation stream, and storing the bytes beside the graphic to import and the error expected. The
 * cases go from the outside in: header and directory, then record header and packed data, then
 * operations. Bomb stands apart, being legal data that is only very large.
 */
#include "hostile_libraries.h"

#include <climits>
#include <tuple>

#include "every_operation.h"

namespace kw {

Bytes Padded(Bytes ops)
{
    ops.resize(ops.size() + 8, 0);
    return ops;
}

Library OneRecord(const Bytes &record)
{
    Library lib("KQA", "Hostile");
    lib.Add("g", record);
    return lib;
}

Record PackedOps(const Bytes &ops)
{
    Record r;
    r.ops = ops;
    r.packed = true;
    return r;
}

namespace {

// Set during static initialisation, so HostileLibraries must not be called from a static
// initialiser in another file, which may run earlier.
const Bytes AllOperations = EveryOperation(EncBytes);

Record Packed(const Bytes &ops = Padded(AllOperations)) { return PackedOps(ops); }

Bytes PlainOps(const Ops &ops) { return OneRecord(PlainRecord(Padded(ops.bytes))).Build(); }

}  // namespace

std::vector<Hostile> HostileLibraries()
{
    std::vector<Hostile> cases;
    const Bytes plain = PlainRecord(Padded(AllOperations));
    // Build runs inside the call, so lib can be altered or replaced for the next case without
    // touching the bytes already stored.
    auto add = [&](const char *what, const Library &lib, FilterError code, int16_t index = 0) {
        cases.push_back({what, lib.Build(), index, code});
    };

    // The header and the directory.
    Library lib = OneRecord(plain);
    lib.magic = "KQLIBRARz";
    add("wrong magic", lib, NotMyFile);
    lib = OneRecord(plain);
    lib.kindTag = "KQD";
    add("unknown kind", lib, BadFileData);
    lib = OneRecord(plain);
    lib.entryCount = -1;
    add("entryCount -1 lists nothing", lib, BadFileData);
    lib = OneRecord(plain);
    lib.entryCount = 32767;
    add("entryCount 32767: the directory runs past the end", lib, BadFileData, 32766);
    add("entryCount 32767: the first record lies past the end", lib, BadFileData, 0);
    for (auto [what, size, code] : {std::tuple{"a record before the start of the file", -10000, OutOfMemory},
                                    std::tuple{"record offsets that wrap past 2^31", INT32_MAX, OutOfMemory},
                                    std::tuple{"a record past the end of the file", 1 << 24, BadFileData}}) {
        lib = OneRecord(plain);
        // The false size sits in the first entry while graphic 1 is imported, since a record's
        // place follows from the sizes listed before it.
        lib.entries[0].recordSize = size;
        lib.Add("second", plain);
        add(what, lib, code, 1);
    }

    // The record header and the packed data.
    Record endless;
    endless.ops = Bytes(AllOperations.begin(), AllOperations.end() - 1);  // no end operation, no padding
    endless.header.budget = INT32_MAX;
    add("a budget far past the end of the file", OneRecord(endless.Build()), BadFileData);
    Record tiny;
    tiny.ops = Padded(AllOperations);
    tiny.header.budget = 19;
    add("a budget inside the record header", OneRecord(tiny.Build()), BadFileData);
    // Padded adds 8 bytes to the stream, so size + 7 declares a window one byte smaller than the
    // data needs.
    for (auto [what, size, code] : {std::tuple{"a negative window", -1, OutOfMemory},
                                    std::tuple{"a window of 0 bytes", 0, BadFileData},
                                    std::tuple{"a window one byte short", static_cast<int32_t>(AllOperations.size()) + 7, BadFileData}}) {
        Record r = Packed();
        r.header.unpackedSize = size;
        add(what, OneRecord(r.Build()), code);
    }
    for (uint8_t bits : {17, 255}) {
        Record r = Packed();
        // Packed beforehand with the value 4, so that only the header field carries 17 or 255.
        r.packedStream = Pack(r.ops, 4);
        r.header.lengthBits = bits;
        add(bits == 17 ? "lengthBits 17" : "lengthBits 255", OneRecord(r.Build()), BadFileData);
    }
    Record table = Packed();
    table.header.tableBytes = 12;
    add("a chunk table of 12 bytes", OneRecord(table.Build()), BadFileData);
    table.header.tableBytes = 4;
    add("a chunk table of 4 bytes", OneRecord(table.Build()), BadFileData);
    Record negative = Packed();
    negative.table = std::vector<ChunkEntry>{{-5, 0}};
    add("a negative chunk sum: an empty window", OneRecord(negative.Build()), BadFileData);

    // Operations: encoding 3, shapes of fewer than two points, command strings.
    for (uint8_t code : {OpPolyline, OpPolygon})
        cases.push_back({"encoding 3 in a point list", PlainOps(Ops().PointList(code, 0x0E, 2, {})), 0, BadFileData});
    // Style 0x0E is the outline bit 0x02 with both bits of the encoding mask 0x0C set. The point
    // list must stay empty, because EncodePoint throws for encoding 3.
    cases.push_back({"encoding 3 in a path", PlainOps(Ops().PathRaw(0x0E, {'M', 'L', 1, 0}, {})), 0, BadFileData});
    cases.push_back({"a polyline of 0 points", PlainOps(Ops().Polyline(0x02, {})), 0, BadFileData});
    cases.push_back({"a polygon of 1 point", PlainOps(Ops().Polygon(0x03, {{1, 1}})), 0, BadFileData});
    // 'M' takes the one point, 'L' with a count of 0 takes none, and the final 0 ends the string.
    cases.push_back({"a path of 1 point", PlainOps(Ops().PathRaw(0x02, {'M', 'L', 0, 0}, {{1, 1}})), 0, BadFileData});
    cases.push_back({"a path of 0 points", PlainOps(Ops().PathRaw(0x03, {0}, {})), 0, BadFileData});
    // In a packed record, so that the string and its points are read from the window.
    for (const Bytes &commands : std::vector<Bytes>{{'M', 'L', 2},
                                                    {'L', 1, 'M', 0},
                                                    {'M', 'C', 0, 0},
                                                    {'M', 'C'},
                                                    {'M', 0, 'L', 1, 0},
                                                    {'M', 'L'},
                                                    {'M', 'B'},
                                                    {}}) {
        Ops ops;
        // PathRaw adds no closing 0 and states the string's real size, so {'M', 'L', 2} stays
        // unterminated. The 16 bytes of 0x11 stand where points would be, so a reader that goes on
        // past the bad string finds data there.
        ops.PathRaw(0x02, commands, {}).Raw(Bytes(16, 0x11));
        cases.push_back({"a malformed command string", OneRecord(Packed(Padded(ops.bytes)).Build()).Build(), 0, BadFileData});
    }
    return cases;
}

Library Bomb()
{
    Record r;
    r.packed = true;
    r.header.lengthBits = 16;
    r.header.unpackedSize = INT32_MAX;
    // 32767 matches of 65538 bytes make 2147483646 bytes, one less than the INT32_MAX declared as
    // the window, so the output fits.
    std::vector<Token> tokens(32767, Match(16, 65538, 0));
    r.packedStream = EncodeTokens(tokens);
    Library lib("KQA", "Bomb");
    lib.Add("Bomb", r.Build());
    return lib;
}

}  // namespace kw
