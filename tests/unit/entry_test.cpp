// GetFilterInfo's new block and ImportGR: pending errors, the finished picture, and every way
// an import can fail.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "host_fixture.h"
#include "picture.h"
#include "platform/hooks/failure_injection.h"

namespace {

class Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        block.SetPath(file.Path());
        block.SetMode(0);  // no dialog: these tests are about the import itself
    }
    void TearDown() override { PlatformClearFailures(); }

    kw::TempFile file{FiveGraphics().Build()};
    HostBlock block;
};

TEST(FilterInfo, NewBlockByteForByte)
{
    HostBlock block;
    ASSERT_TRUE(block.handle);
    EXPECT_EQ(GlobalSize(block.handle), 324u);
    const PreferenceBlock b = block.Read();
    const auto *bytes = reinterpret_cast<const uint8_t *>(&b);

    uint8_t expected[324] = {'K', 'Q', '.', 'L', 'I', 'B', 'I', 'M', 'P', 0,
                             1, 0,   // headerWord
                             0, 0,   // graphicIndex
                             1, 0,   // graphicCount
                             1, 0};  // mode; shapeCode, path, name, pendingError and instance are 0
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
}

TEST(FilterInfo, AlwaysTwoAndNoBlockWithoutAVariable)
{
    EXPECT_EQ(GetFilterInfo(0, 0, nullptr, 0), 2);
    HGLOBAL handle = nullptr;
    EXPECT_EQ(GetFilterInfo(7, 7, &handle, 7), 2);
    EXPECT_TRUE(handle);
    GlobalFree(handle);
}

TEST_F(Import, DrawsTheChosenGraphicIntoTheMetafile)
{
    for (int16_t index : {0, 3, 4}) {
        block.SetIndex(index);
        const PreferenceBlock before = block.Read();
        PictureInfo picture = UntouchedPicture();
        ASSERT_EQ(block.Import(picture), 0) << index;

        const ImportedPicture direct = ImportPicture(file.Path(), index, nullptr);
        EXPECT_EQ(picture.bounds.left, 0);
        EXPECT_EQ(picture.bounds.top, 0);
        EXPECT_EQ(picture.bounds.right, direct.right);
        EXPECT_EQ(picture.bounds.bottom, direct.bottom);
        EXPECT_EQ(picture.unitsPerInch, 2160);
        EXPECT_EQ(TakeMetafile(picture), direct.metafileBits) << index;

        const PreferenceBlock after = block.Read();
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the import changed the block";
    }
}

TEST_F(Import, PendingErrorIsReturnedOnceAndNothingElseHappens)
{
    for (FilterError pending : {FilterError{Cancelled}, FilterError{OutOfMemory}}) {
        block.Edit([&](PreferenceBlock &b) {
            b.pendingError = pending;
            b.graphicIndex = 1;
        });
        PlatformFailCalls(CallCreateMetaFile, 1);  // the import must not even try
        PictureInfo picture = UntouchedPicture();
        EXPECT_EQ(block.Import(picture), pending);
        EXPECT_TRUE(SameBytes(picture, UntouchedPicture()));
        EXPECT_EQ(block.Read().pendingError, 0);
        PlatformClearFailures();

        ASSERT_EQ(block.Import(picture), 0);
        EXPECT_EQ(TakeMetafile(picture), ImportPicture(file.Path(), 1, nullptr).metafileBits);
    }
}

// Each row leaves no metafile and the picture as the host left it.
TEST_F(Import, FailuresReturnTheirCodeAndTouchNothing)
{
    kw::TempFile notALibrary(kw::Bytes(200, 'x'));
    kw::Library unknownKind = FiveGraphics("KQZ");
    kw::TempFile unknownKindFile(unknownKind.Build());
    // Its one entry claims 0 bytes, so the record past the directory's end is a good one.
    kw::Library zeroSized = FiveGraphics();
    zeroSized.entries.resize(1);
    zeroSized.entries[0].recordSize = 0;
    kw::TempFile zeroSizedFile(zeroSized.Build());
    const struct {
        const char *name;
        std::string path;
        int16_t index;
        PlatformCall failing;
        FilterError code;
    } rows[] = {
        {"missing file", "/nonexistent/library.kqlib", 0, CallCount, OutOfMemory},
        {"not a library", notALibrary.Path(), 0, CallCount, NotMyFile},
        {"unknown kind", unknownKindFile.Path(), 0, CallCount, BadFileData},
        {"index below 0", file.Path(), -1, CallCount, BadFileData},
        {"index at the count", file.Path(), 5, CallCount, BadFileData},
        {"index at the count, a drawable record there", zeroSizedFile.Path(), 1, CallCount, BadFileData},
        {"index far past the count", file.Path(), 32767, CallCount, BadFileData},
        {"no metafile surface", file.Path(), 0, CallCreateMetaFile, OutOfMemory},
        {"no pen", file.Path(), 0, CallCreatePen, OutOfMemory},
        {"polyline refused", file.Path(), 0, CallPolyline, OutOfMemory},
    };
    for (const auto &row : rows) {
        block.SetPath(row.path);
        block.SetIndex(row.index);
        if (row.failing != CallCount)
            PlatformFailCalls(row.failing, 1);
        PictureInfo picture = UntouchedPicture();
        EXPECT_EQ(block.Import(picture), row.code) << row.name;
        EXPECT_TRUE(SameBytes(picture, UntouchedPicture())) << row.name;
        EXPECT_EQ(block.Read().pendingError, 0) << row.name;
        PlatformClearFailures();
    }
}

TEST_F(Import, MetafileThatCannotBeClosedKeepsTheBoundsOnly)
{
    block.SetIndex(2);
    PlatformFailCalls(CallCloseMetaFile, 1);
    PictureInfo picture = UntouchedPicture();
    EXPECT_EQ(block.Import(picture), MetafileFailed);
    const ImportedPicture direct = ImportPicture(file.Path(), 2, nullptr);
    EXPECT_EQ(picture.bounds.right, direct.right);
    EXPECT_EQ(picture.bounds.bottom, direct.bottom);
    EXPECT_EQ(picture.unitsPerInch, 2160);
    EXPECT_EQ(picture.metafile, 0xABABABABu);
}

// Whichever record cannot be written, no metafile is handed out: a shape that cannot be recorded
// is refused (OutOfMemory); any other lost record, such as a selection whose result the
// renderer does not look at, leaves a metafile that cannot be closed (MetafileFailed).
TEST_F(Import, NoMetafileLacksARecord)
{
    kw::TempFile selections(EverySelection().Build());
    block.SetPath(selections.Path());
    PictureInfo whole = UntouchedPicture();
    ASSERT_EQ(block.Import(whole), 0);
    const std::vector<MetaRecord> records = Records(TakeMetafile(whole));
    ASSERT_GT(records.size(), 30u);
    for (size_t lost = 0; lost < records.size(); ++lost) {
        const uint16_t function = records[lost].function;
        PlatformFailCalls(CallWriteRecord, 1, static_cast<int>(lost));
        PictureInfo picture = UntouchedPicture();
        const int16_t code = block.Import(picture);
        PlatformClearFailures();
        const bool shape = function == MetaPolygonFunction || function == MetaPolylineFunction;
        EXPECT_EQ(code, shape ? OutOfMemory : MetafileFailed) << "record " << lost << ", function " << function;
        EXPECT_EQ(picture.metafile, 0xABABABABu) << "record " << lost;
    }
}

// A recording of the graphic as the command-line host's jobs make it, or nothing when it failed.
std::vector<uint8_t> RecordOrNothing(const char *path)
{
    try {
        return ImportPicture(path, 0, nullptr).metafileBits;
    } catch (FilterError) {
        return {};
    }
}

// Recordings share the stock objects and the object table: one failing at any of its failure
// points, on the first recording of the process or a later one, changes nothing in what the
// others record meanwhile, nor in its own next recording.
TEST(Recordings, AFailureInOneChangesNoOther)
{
    kw::TempFile file(EverySelection().Build());
    std::atomic<bool> failing{true};
    std::vector<uint8_t> whole;
    int points = 0;
    // Each call's failure points in turn, until arming it fails nothing any more.
    std::thread failer([&] {
        for (PlatformCall call : {CallWriteRecord, CallCreatePen, CallCreateSolidBrush, CallPolygon, CallPolyline}) {
            for (int after = 0;; ++after) {
                PlatformFailCalls(call, 1, after);
                const std::vector<uint8_t> failed = RecordOrNothing(file.Path());
                PlatformClearFailures();
                const std::vector<uint8_t> next = RecordOrNothing(file.Path());
                if (whole.empty())
                    whole = next;
                EXPECT_EQ(next, whole) << call << " after " << after;
                if (!failed.empty()) {
                    EXPECT_EQ(failed, whole) << call << " after " << after;
                    break;
                }
                ++points;
            }
        }
        failing = false;
    });
    std::vector<std::vector<std::vector<uint8_t>>> seen(3);
    std::vector<std::thread> others;
    for (auto &mine : seen)
        others.emplace_back([&] {
            while (failing || mine.empty())
                mine.push_back(RecordOrNothing(file.Path()));
        });
    failer.join();
    for (std::thread &t : others)
        t.join();
    ASSERT_FALSE(whole.empty());
    EXPECT_GT(points, 40);
    for (const auto &mine : seen)
        for (const std::vector<uint8_t> &bits : mine)
            ASSERT_EQ(bits, whole);
}

TEST_F(Import, UnreachableHostMemoryIsOutOfMemoryAndKeepsThePendingError)
{
    block.Edit([](PreferenceBlock &b) { b.pendingError = Cancelled; });
    EXPECT_EQ(ImportGR(0, 0, nullptr, block.handle), OutOfMemory);
    EXPECT_EQ(block.Read().pendingError, Cancelled);

    PictureInfo picture = UntouchedPicture();
    EXPECT_EQ(ImportGR(0, 0, &picture, nullptr), OutOfMemory);
    const HGLOBAL freed = GlobalAlloc(GHND, sizeof(PreferenceBlock));
    GlobalFree(freed);
    EXPECT_EQ(ImportGR(0, 0, &picture, freed), OutOfMemory);
    EXPECT_TRUE(SameBytes(picture, UntouchedPicture()));
}

// A path that fills its 260 bytes has no NUL; the name that follows it is not part of it.
TEST_F(Import, PathIsReadWithinItsField)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvara-path-field";
    std::filesystem::create_directories(dir);
    const std::string prefix = dir.string() + "/";
    ASSERT_LT(prefix.size(), 200u);
    const std::string full = prefix + std::string(260 - prefix.size(), 'p');
    kw::WriteWholeFile(full, FiveGraphics().Build());

    block.Edit([&](PreferenceBlock &b) {
        std::memcpy(b.libraryPath, full.data(), 260);
        std::memcpy(b.graphicName, "tail", 5);
        b.graphicIndex = 1;
    });
    PictureInfo picture = UntouchedPicture();
    EXPECT_EQ(block.Import(picture), 0);
    TakeMetafile(picture);
    std::filesystem::remove_all(dir);
}

}  // namespace
