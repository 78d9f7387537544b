// DrawPreview on a window surface, and the picker's silent error reporter.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "platform/hooks/failure_injection.h"
#include "platform/gdi/window_surface.h"
#include "res/resource.h"
#include "ui/picker.h"

namespace {

// Metafile parameters are unsigned words; this gives back the sign of an extent, so 0xFFFF reads
// as -1.
int16_t Signed(uint16_t word) { return static_cast<int16_t>(word); }

struct Preview {
    int32_t result;
    std::vector<MetaRecord> records;
};

// Draws on a fresh surface for each call, so the records hold this one drawing and nothing
// earlier. They must be taken before the surface is destroyed, since they are read from its bits.
Preview DrawOnWindowSurface(const RECT &rect, const char *path, int32_t recordOffset, int32_t index)
{
    const HDC dc = PlatformCreateWindowSurface();
    Preview p{DrawPreview(dc, &rect, path, recordOffset, index), {}};
    p.records = Records(PlatformSurfaceBits(dc));
    PlatformDestroyWindowSurface(dc);
    return p;
}

// The result points into the caller's vector and is valid only while that vector lives unchanged.
// It is null when the function does not occur, so callers assert it before use. Where a function
// occurs more than once, the earliest record is returned.
const MetaRecord *First(const std::vector<MetaRecord> &records, uint16_t function)
{
    for (const MetaRecord &r : records)
        if (r.function == function)
            return &r;
    return nullptr;
}

// The library must be declared before the file, which is built from it. It is kept afterwards
// because the tests ask it for the record offsets inside that file.
class PreviewTest : public ::testing::Test {
protected:
    kw::Library lib = FiveGraphics("KQB");
    kw::TempFile file{lib.Build()};
};

TEST_F(PreviewTest, NoRecordDrawsNothingAtAll)
{
    // Offset 0 stands for no record: the call succeeds without even filling the white area, unlike
    // the failures further down, which do fill it.
    const Preview p = DrawOnWindowSurface({0, 0, 100, 120}, file.Path(), 0, -1);
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(p.records.empty());
}

// The graphic's square window goes onto the square at the top-left corner; the fill and the
// clip take the right and bottom edges in. The viewport is put back afterwards.
TEST_F(PreviewTest, RectangleMapsOntoItsTopLeftSquare)
{
    const Preview p = DrawOnWindowSurface({10, 20, 110, 140}, file.Path(), lib.RecordOffset(3), -1);
    ASSERT_EQ(p.result, 0);
    ASSERT_GE(p.records.size(), 6u);

    const MetaRecord *fill = First(p.records, 0x061D);  // PATBLT: rop (2 words), height, width, y, x
    ASSERT_TRUE(fill);
    // The two raster operation words are skipped. Height is 140 - 20 + 1 = 121 and width 110 - 10
    // + 1 = 101, the extra one taking in the bottom and right edges.
    EXPECT_EQ(std::vector<uint16_t>(fill->params.begin() + 2, fill->params.end()),
              (std::vector<uint16_t>{121, 101, 20, 10}));
    const MetaRecord *clip = First(p.records, 0x0416);  // bottom, right, top, left
    ASSERT_TRUE(clip);
    // The clip record holds edges, not sizes, so the same extra one gives 140 + 1 = 141 and 110 +
    // 1 = 111.
    EXPECT_EQ(clip->params, (std::vector<uint16_t>{141, 111, 20, 10}));

    std::vector<std::vector<uint16_t>> extents, origins;
    // Each list should end up with two entries, the viewport set for the drawing and then the one
    // put back.
    for (const MetaRecord &r : p.records) {
        if (r.function == 0x020E)
            extents.push_back(r.params);  // y, x
        if (r.function == 0x020D)
            origins.push_back(r.params);
    }
    ASSERT_EQ(extents.size(), 2u);
    ASSERT_EQ(origins.size(), 2u);
    // The rectangle is 100 wide and 120 high; the shorter side gives the square, placed at y 20, x
    // 10.
    EXPECT_EQ(extents[0], (std::vector<uint16_t>{100, 100}));
    EXPECT_EQ(origins[0], (std::vector<uint16_t>{20, 10}));
    EXPECT_EQ(extents[1], (std::vector<uint16_t>{1, 1}));  // the surface's own, back again
    EXPECT_EQ(origins[1], (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(p.records.back().function, 0x020E);  // the extent last, after the origin

    // A tall graphic in the preview's square window: centred across.
    const MetaRecord *window = First(p.records, 0x020C);
    ASSERT_TRUE(window);
    // Equal sizes make the window square, and the opposite signs turn one axis against the
    // viewport, whose extents are both positive.
    EXPECT_EQ(Signed(window->params[0]), -Signed(window->params[1]));
}

TEST_F(PreviewTest, FailureIsTheResultAndTheViewportIsRestored)
{
    // Each row fails at a different point: opening the file, reading at an offset of 1048576, and
    // being handed the -1 that a list box returns when nothing is selected.
    const struct {
        const char *name;
        std::string path;
        int32_t offset;
        FilterError code;
    } rows[] = {
        {"missing file", "/nonexistent/library.kqlib", lib.RecordOffset(0), OutOfMemory},
        {"offset past the end", file.Path(), 1 << 20, BadFileData},
        {"offset of no graphics (LB_ERR)", file.Path(), -1, OutOfMemory},
    };
    for (const auto &row : rows) {
        const Preview p = DrawOnWindowSurface({0, 0, 50, 50}, row.path.c_str(), row.offset, -1);
        EXPECT_EQ(p.result, row.code) << row.name;
        ASSERT_FALSE(p.records.empty()) << row.name;
        EXPECT_TRUE(First(p.records, 0x061D)) << row.name;  // the white area is filled all the same
        // The restored extent has to be the last record on the failure path too, or the caller's
        // surface would keep the preview's mapping.
        EXPECT_EQ(p.records.back().function, 0x020E) << row.name;
        EXPECT_EQ(p.records.back().params, (std::vector<uint16_t>{1, 1})) << row.name;
    }
}

// A window surface that lost a record shows none of the drawing as if it were all of it.
TEST(PreviewLostRecord, NoPartialDrawingIsHandedOut)
{
    const kw::Library lib = EverySelection();
    kw::TempFile file(lib.Build());
    const RECT area = {0, 0, 60, 60};
    const Preview whole = DrawOnWindowSurface(area, file.Path(), lib.RecordOffset(0), -1);
    ASSERT_EQ(whole.result, 0);
    ASSERT_GT(whole.records.size(), 30u);
    // One run for each record of the complete drawing, with just that record's write failing. The
    // index counts from zero, so it also picks the matching function out of the complete list.
    for (size_t lost = 0; lost < whole.records.size(); ++lost) {
        const uint16_t function = whole.records[lost].function;
        PlatformFailCalls(CallWriteRecord, 1, static_cast<int>(lost));
        const Preview p = DrawOnWindowSurface(area, file.Path(), lib.RecordOffset(0), -1);
        // Cleared before the checks so that an unused failure cannot leak into the next run.
        PlatformClearFailures();
        const bool shape = function == MetaPolygonFunction || function == MetaPolylineFunction;
        // Only a lost polygon or polyline turns into an error result. Any other lost record still
        // returns 0, so the empty surface is the only sign that something is missing.
        EXPECT_EQ(p.result, shape ? OutOfMemory : 0) << "record " << lost;
        EXPECT_TRUE(p.records.empty()) << "record " << lost << ", function " << function;
    }
}

TEST(ReportError, MessageByCode)
{
    // Two codes have messages of their own; the others listed, even 0 and the unknown -1, fall
    // back to 5001.
    const struct {
        FilterError code;
        UINT message;
    } rows[] = {{OutOfMemory, 5000}, {NotMyFile, 5002}, {BadFileData, 5001}, {Cancelled, 5001},
                {MetafileFailed, 5001}, {0, 5001}, {-1, 5001}};
    for (const auto &row : rows)
        EXPECT_EQ(ErrorMessageId(row.code), row.message) << row.code;
}

TEST(ReportError, StringsComeFromTheFiltersModuleOnly)
{
    const struct {
        UINT id;
        const char *text;
    } rows[] = {{4999, "KQA Import Filter Error"}, {5000, "Out of memory"}, {5001, "Bad file data"},
                {5002, "Not my file"}, {5003, ""}};
    for (const auto &row : rows) {
        // Starts as "x" so that the missing string 5003 is seen to empty the buffer as well as to
        // return 0.
        char text[256] = "x";
        EXPECT_EQ(LoadStringA(PlatformFilterModule(), row.id, text, sizeof text), static_cast<int>(std::strlen(row.text)));
        EXPECT_STREQ(text, row.text);
        EXPECT_EQ(LoadStringA(nullptr, row.id, text, sizeof text), 0);
    }
    // Five bytes hold four characters and the NUL, so "Out of memory" is cut to "Out " and the
    // returned length leaves the NUL out.
    char small[5];
    EXPECT_EQ(LoadStringA(PlatformFilterModule(), 5000, small, sizeof small), 4);
    EXPECT_STREQ(small, "Out ");
}

}  // namespace
