// Hostile libraries built by our writer: each malformed one gives its exact code through ImportGR
// as a host calls it; one cut short anywhere gives BadFileData until the cut passes the last byte
// the graphic needs; and those that only look hostile (sizes far too large, sums that wrap) draw
// exactly what their plain twins draw, without allocating what their headers ask for.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

#include "every_operation.h"
#include "filter_host.h"
#include "hostile_libraries.h"
#include "open_reader.h"
#include "platform/user/listbox.h"
#include "render_fixture.h"

namespace {

using kw::Bytes;

// The exports as a host calls them, without dialogs: a block, the path, a query pass and the
// import. The code (the query's, when it left one pending), and the metafile's bits on success.
HostedImport ImportOf(const Bytes &library, int16_t index = 0)
{
    kw::TempFile file(library);
    return ImportThroughFilter(LoadFilter(), file.Path(), index, false, true);
}

using kw::Hostile;
using kw::HostileLibraries;
using kw::OneRecord;
using kw::Padded;

const Bytes AllOperations = kw::EveryOperation(kw::EncBytes);

kw::Record Packed(const Bytes &ops = Padded(AllOperations)) { return kw::PackedOps(ops); }

TEST(HostileLibraries, EachGivesItsCode)
{
    for (const Hostile &h : HostileLibraries()) {
        SCOPED_TRACE(h.what);
        EXPECT_EQ(ImportOf(h.library, h.index).result, h.code);
    }
}

TEST(HostileLibraries, PreviewOffsetsOutsideTheFile)
{
    const Bytes lib = OneRecord(kw::PlainRecord(Padded(AllOperations))).Build();
    EXPECT_EQ(Render(lib, -1, nullptr, -1).error, OutOfMemory);
    EXPECT_EQ(Render(lib, -1, nullptr, INT32_MIN).error, OutOfMemory);
    EXPECT_EQ(Render(lib, -1, nullptr, static_cast<int32_t>(lib.size())).error, BadFileData);
    EXPECT_EQ(Render(lib, -1, nullptr, INT32_MAX).error, BadFileData);
}

// Sizes far too large and sums that wrap are no fault where the bytes are all there.
TEST(HostileLibraries, OnlyLookingHostileDrawsWhatThePlainTwinDraws)
{
    const HostedImport twin = ImportOf(OneRecord(kw::PlainRecord(Padded(AllOperations))).Build());
    ASSERT_EQ(twin.result, 0);

    std::vector<std::pair<const char *, kw::Record>> records;
    kw::Record r = Packed();
    r.header.unpackedSize = INT32_MAX;
    records.push_back({"a window of 2 GiB", r});
    for (uint8_t bits : {0, 16}) {
        r = Packed();
        r.header.lengthBits = bits;
        records.push_back({bits ? "lengthBits 16" : "lengthBits 0", r});
    }
    r = Packed();
    const int32_t packed = static_cast<int32_t>(kw::Pack(r.ops, 4).size());
    r.table = std::vector<kw::ChunkEntry>{{INT32_MAX, 0}, {INT32_MAX, -1}, {packed + 2, INT32_MIN}};
    records.push_back({"chunk sizes whose sum wraps", r});
    r = kw::Record();
    r.ops = Padded(AllOperations);
    r.header.budget = INT32_MAX;
    records.push_back({"a budget of 2^31 - 1 before the end operation", r});

    for (const auto &[what, record] : records) {
        SCOPED_TRACE(what);
        const HostedImport got = ImportOf(OneRecord(record.Build()).Build());
        EXPECT_EQ(got.result, 0);
        EXPECT_EQ(got.metafileBits, twin.metafileBits);
    }
}

// ---- cut short anywhere ----

struct Cuttable {
    kw::Library library;
    std::vector<int32_t> lastByte;  // per graphic: the offset right after the last byte it reads
};

Cuttable FiveGraphicsOfEveryKind()
{
    Cuttable c{kw::Library("KQC", "Cut"), {}};
    std::vector<int32_t> needed;  // bytes of each record that the graphic reads
    for (uint8_t encoding : {kw::EncBytes, kw::EncAbsolute, kw::EncNibbles}) {
        const Bytes ops = kw::EveryOperation(encoding);
        c.library.Add("plain", kw::PlainRecord(Padded(ops), 144, 100));
        needed.push_back(kw::RecordHeaderSize + static_cast<int32_t>(ops.size()));
    }
    kw::Record packed = Packed(Padded(kw::EveryOperation(kw::EncNibbles)));
    packed.chunks = 3;
    c.library.Add("packed", packed.Build());
    needed.push_back(static_cast<int32_t>(packed.Build().size()));  // every packed byte is read
    kw::Record continued = Packed(Bytes(AllOperations.begin(), AllOperations.end() - 1));
    const Bytes tail = kw::Ops().Rectangle(0x02, 0, 0, 9, 9).End().bytes;
    continued.continuation = Padded(tail);
    c.library.Add("continued in the file", continued.Build());
    needed.push_back(static_cast<int32_t>(continued.Build().size()) - 8);
    for (size_t i = 0; i < needed.size(); ++i)
        c.lastByte.push_back(c.library.RecordOffset(i) + needed[i]);
    return c;
}

TEST(Truncation, BadFileDataUntilTheCutPassesTheGraphicsLastByte)
{
    const Cuttable c = FiveGraphicsOfEveryKind();
    const Bytes whole = c.library.Build();
    for (size_t i = 0; i < c.lastByte.size(); ++i) {
        SCOPED_TRACE("graphic " + std::to_string(i));
        const HostedImport full = ImportOf(whole, static_cast<int16_t>(i));
        ASSERT_EQ(full.result, 0);
        for (int32_t cut = 0; cut < c.lastByte[i]; ++cut)
            ASSERT_EQ(ImportOf(Bytes(whole.begin(), whole.begin() + cut), static_cast<int16_t>(i)).result, BadFileData)
                << "cut at " << cut;
        for (int32_t cut : {c.lastByte[i], c.lastByte[i] + 1, static_cast<int32_t>(whole.size())}) {
            const HostedImport got = ImportOf(Bytes(whole.begin(), whole.begin() + cut), static_cast<int16_t>(i));
            EXPECT_EQ(got.result, 0) << "cut at " << cut;
            EXPECT_EQ(got.metafileBits, full.metafileBits) << "cut at " << cut;
        }
    }
}

// The preview reads a record by its offset alone: no directory entry before it is needed.
TEST(Truncation, PreviewNeedsOnlyTheHeaderAndItsRecord)
{
    const Cuttable c = FiveGraphicsOfEveryKind();
    const Bytes whole = c.library.Build();
    const int32_t offset = c.library.RecordOffset(3);
    const Rendering full = Render(whole, -1, nullptr, offset);
    ASSERT_EQ(full.error, 0);
    for (int32_t cut = 0; cut <= c.lastByte[3]; ++cut) {
        const Rendering got = Render(Bytes(whole.begin(), whole.begin() + cut), -1, nullptr, offset);
        if (cut < c.lastByte[3]) {
            ASSERT_EQ(got.error, BadFileData) << "cut at " << cut;
        } else {
            EXPECT_EQ(got.error, 0);
            EXPECT_EQ(got.metafile.records, full.metafile.records);
        }
    }
}

TEST(Truncation, TheListHoldsTheWholeEntriesBeforeTheCut)
{
    const Bytes whole = FiveGraphicsOfEveryKind().library.Build();
    const int32_t directoryEnd = kw::HeaderSize + 5 * kw::EntrySize;
    for (int32_t cut = 0; cut <= directoryEnd; ++cut) {
        OpenReader o(Bytes(whole.begin(), whole.begin() + cut));
        const HWND box = PlatformCreateListBox();
        const FilterError e = ErrorOf([&] { o.r.FillGraphicList(box); });
        const LRESULT listed = SendMessageA(box, LB_GETCOUNT, 0, 0);
        DestroyWindow(box);
        EXPECT_EQ(e, cut < directoryEnd ? BadFileData : 0) << "cut at " << cut;
        EXPECT_EQ(listed, cut < kw::HeaderSize ? 0 : (cut - kw::HeaderSize) / kw::EntrySize) << "cut at " << cut;
    }
}

// ---- what a small file may make the reader allocate ----

TEST(Bounds, AWindowIsNoLargerThanThePackedBytesCanFill)
{
    // 1 KiB of file whose header asks for a gigabyte, with a budget and chunk sum to match.
    kw::Record r = Packed();
    r.header.unpackedSize = 1 << 30;
    r.header.budget = INT32_MAX;
    r.table = std::vector<kw::ChunkEntry>{{INT32_MAX, 0}};
    kw::Library lib = OneRecord(r.Build());
    OpenReader o(lib.Build());
    EXPECT_EQ(ErrorOf([&] { EnterRecord(o.r, lib.RecordOffset(0)); }), BadFileData);  // the stream runs to the end
    // After the failure windowLength is what was allocated: 18 bytes out per 2 packed bytes at most.
    EXPECT_LE(o.r.windowLength, static_cast<int32_t>(lib.Build().size()) * 9);
    EXPECT_GT(o.r.windowLength, 0);
}

// A path asking for more points than a point list can hold: command strings of 'B' 255 counts.
Bytes ManyCurves(int segments255, bool unknownFirst)
{
    Bytes commands;
    if (unknownFirst)
        commands.push_back('X');
    else
        commands.push_back('M');
    for (int i = 0; i < segments255; ++i) {
        commands.push_back('B');
        commands.push_back(255);
    }
    commands.push_back(0);
    return commands;
}

struct PathRun {
    FilterError error;
    bool drawn;
    POINT *points;  // the list the path left behind
};

PathRun RunPath(const Bytes &commands, const Bytes &pointBytes)
{
    kw::Ops ops;
    ops.PathRaw(0x0A, commands, {}).Raw(pointBytes);  // pen only, nibble encoding
    kw::Library lib = OneRecord(kw::PlainRecord(Padded(ops.bytes)));
    OpenReader o(lib.Build());
    const HDC dc = CreateMetaFileA(nullptr);
    PathRun run{0, false, nullptr};
    run.error = ErrorOf([&] {
        EnterRecord(o.r, lib.RecordOffset(0));
        o.r.BeginDrawing(dc);
        o.r.ComputeScale();
        EXPECT_EQ(o.r.ReadU8(), kw::OpPath);
        int32_t x = 0, y = 0;
        run.drawn = o.r.DrawPath(x, y);
    });
    run.points = o.r.points;
    o.r.Close();
    DeleteMetaFile(CloseMetaFile(dc));
    return run;
}

TEST(Bounds, AHugePathGetsAListOnlyForPointsItsBytesCanHold)
{
    // 20 x 255 curve segments: 81601 points from 41 bytes of commands.
    const int32_t reads = 1 + 20 * 255 * 3;  // one byte each in the nibble encoding
    const PathRun missing = RunPath(ManyCurves(20, false), Bytes(100, 0x77));
    EXPECT_EQ(missing.error, BadFileData);
    EXPECT_EQ(missing.points, nullptr) << "refused before the list was made";

    const PathRun ends = RunPath(ManyCurves(20, true), {});
    EXPECT_EQ(ends.error, 0);
    EXPECT_FALSE(ends.drawn) << "the unknown command ends the graphic";
    EXPECT_EQ(ends.points, nullptr) << "no list for points that are never read";

    const PathRun whole = RunPath(ManyCurves(20, false), Bytes(reads, 0x77));
    EXPECT_EQ(whole.error, 0);
    EXPECT_TRUE(whole.drawn);
}

// ---- arithmetic far outside the box ----

std::vector<POINT> PolylinePoints(const std::string &line)
{
    std::vector<POINT> points;
    std::istringstream in(line.substr(line.find(':') + 1));
    for (std::string pair; in >> pair;) {
        const size_t comma = pair.find(',');
        points.push_back({std::stoi(pair.substr(0, comma)), std::stoi(pair.substr(comma + 1))});
    }
    return points;
}

TEST(HostileGraphics, CurvesFarOutsideTheBoxWrapAndClamp)
{
    // A box of 1 x 1 unit (240 logical units) and control points at the 16-bit extremes: the
    // scaled values reach 7.8 million, and their cubes wrap.
    kw::Ops ops;
    ops.Path(0x06, kw::PathBuilder()
                       .Move({-32768, -32768})
                       .Curves({{kw::Point{32767, 32767}, kw::Point{-32768, 32767}, kw::Point{32767, -32768}},
                                {kw::Point{-32768, 32767}, kw::Point{32767, 32767}, kw::Point{-32768, -32768}}}))
        .End();
    const Rendering r = Render(OneGraphic(ops, 1, 1));
    ASSERT_EQ(r.error, 0);
    const std::vector<std::string> drawn = Operations(r);
    ASSERT_FALSE(drawn.empty());
    const std::vector<POINT> points = PolylinePoints(drawn.back());
    ASSERT_EQ(points.size(), 33u);
    bool sawBothEdges[2] = {false, false};
    for (const POINT &p : points) {
        EXPECT_TRUE(p.x >= 0 && p.x < 240 && p.y >= 0 && p.y < 240) << p.x << "," << p.y;
        sawBothEdges[p.x == 239] = true;
    }
    EXPECT_TRUE(sawBothEdges[0] && sawBothEdges[1]);
}

}  // namespace
