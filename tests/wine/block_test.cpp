// The preference block and the two passes, as a host sees them: the block after
// GetFilterInfo, query passes, errors left pending, and the import's results and failures.
#include <cctype>
#include <optional>
#include <vector>

#include "hooks.h"
#include "libraries.h"
#include "window_wait.h"
#include "wine_test.h"

namespace {

using host::BlockHandle;
// The empty fixtures give each group of tests its own suite name. In this namespace the bare names
// Block, Preferences and Import mean these classes, so the block type and the calls into the
// filter must be written with host::.
class Block : public wt::FilterTest {};
class Preferences : public wt::FilterTest {};
class Import : public wt::FilterTest {};

const char *const Missing = "Z:\\no\\such\\library.kqlib";

// A library file of these bytes or, without bytes, a path where there is none.
class FileOrNone {
public:
    explicit FileOrNone(const std::optional<kw::Bytes> &bytes)
    {
        // Presence decides, not length: an empty vector still makes a file, and only nullopt
        // leaves file_ unset, which sends Path to Missing.
        if (bytes)
            file_.emplace(*bytes);
    }
    std::string Path() const { return file_ ? file_->Path() : Missing; }

private:
    std::optional<fixtures::LibraryFile> file_;
};

TEST_F(Block, AfterGetFilterInfoByteForByte)
{
    BlockHandle block;
    EXPECT_EQ(block.infoResult(), 2);
    ASSERT_NE(block.Handle(), nullptr);
    EXPECT_GE(GlobalSize(block.Handle()), 324u);
    EXPECT_EQ(wt::LockCount(block), 0u);
    // Movable memory: the handle is not the address.
    void *address = GlobalLock(block.Handle());
    EXPECT_NE(address, static_cast<void *>(block.Handle()));
    GlobalUnlock(block.Handle());

    // Zero-filled first, so each byte not set below must be zero in the real block too. The words
    // are little-endian, so a value of 1 needs just its low byte.
    unsigned char expected[324] = {};
    std::memcpy(expected, "KQ.LIBIMP", 10);
    expected[10] = 1;  // headerWord
    expected[14] = 1;  // graphicCount
    expected[16] = 1;  // mode: interactive
    const host::Block got = block.Read();
    EXPECT_EQ(std::memcmp(&got, expected, sizeof expected), 0);
}

TEST_F(Block, BlocksAreIndependent)
{
    BlockHandle a, b;
    ASSERT_NE(a.Handle(), b.Handle());
    a.Edit([](host::Block &x) { x.graphicIndex = 7; });
    EXPECT_EQ(b.Read().graphicIndex, 0);
}

// ---- query passes ----

struct QueryCase {
    const char *what;
    std::string kindTag;
    uint16_t mode;
    int16_t index;
    // KQA gives 1, KQB 3 and KQC 2; 0 stands for a kind the filter does not recognise.
    uint16_t shapeCode;
    std::optional<int16_t> count;      // written, or left at GetFilterInfo's 1
    std::optional<int> nameOfEntry;    // entry whose name is written, or the name is untouched
};

class QueryPasses : public wt::FilterTest, public testing::WithParamInterface<QueryCase> {};

TEST_P(QueryPasses, WriteExactlyTheirFields)
{
    const QueryCase &c = GetParam();
    kw::Library lib = fixtures::Shelf();
    lib.kindTag = c.kindTag;
    fixtures::LibraryFile file(lib);

    BlockHandle block;
    wt::Prepare(block, file.Path(), c.mode, c.index);
    // A name left by an earlier pass, with bytes past it that a 33-byte write must not reach.
    block.Edit([](host::Block &b) { std::memset(b.graphicName, 'x', sizeof b.graphicName); });
    // Taken after the name is filled with x, so the comparison below also catches a write to a
    // field the pass should leave alone, such as the name when the index is out of range.
    host::Block expected = block.Read();

    host::CreatedWindows windows;
    EXPECT_EQ(host::Preferences(block), 0);
    EXPECT_TRUE(windows.Captions().empty()) << "a query pass shows nothing";
    EXPECT_EQ(wt::LockCount(block), 0u);

    expected.instance = wt::ModuleBits();
    expected.shapeCode = c.shapeCode;
    if (c.count)
        expected.graphicCount = *c.count;
    if (c.nameOfEntry) {
        // The entry's 32 name bytes as stored (padded with NULs), then a NUL.
        std::memset(expected.graphicName, 0, 33);
        // strncpy pads a short name with NULs and stops after 32 characters of a full one, which
        // leaves the NUL that memset put at index 32 as the terminator. Bytes from 33 on keep
        // their x.
        std::strncpy(expected.graphicName, fixtures::ShelfNames[*c.nameOfEntry], 32);
    }
    const host::Block got = block.Read();
    EXPECT_TRUE(wt::SameBytes(got, expected))
        << "shapeCode " << got.shapeCode << ", count " << got.graphicCount << ", name \""
        << std::string(got.graphicName, 33).c_str() << "\"";
}

// The shelf has 5 entries, so indexes 0 to 4 are valid. With 5 or -1 the pass still writes
// shapeCode and the count of 5, and leaves the name alone. Modes 0 and 3 write nothing beyond
// instance and shapeCode.
INSTANTIATE_TEST_SUITE_P(Query, QueryPasses, testing::Values(
    QueryCase{"entry 2 of 5", "KQA", host::ModeQuery, 2, 1, 5, 2},
    QueryCase{"a name of all 32 bytes", "KQA", host::ModeQuery, 4, 1, 5, 4},
    QueryCase{"index at the count", "KQA", host::ModeQuery, 5, 1, 5, std::nullopt},
    QueryCase{"negative index", "KQA", host::ModeQuery, -1, 1, 5, std::nullopt},
    QueryCase{"tall kind", "KQB", host::ModeQuery, 0, 3, 5, 0},
    QueryCase{"wide kind", "KQC", host::ModeQuery, 1, 2, 5, 1},
    QueryCase{"unrecognised kind", "KQZ", host::ModeQuery, 1, 0, std::nullopt, std::nullopt},
    QueryCase{"unrecognised kind, interactive: no picker", "KQZ", host::ModeInteractive, 1, 0, std::nullopt, std::nullopt},
    QueryCase{"mode 0", "KQA", 0, 1, 1, std::nullopt, std::nullopt},
    QueryCase{"mode 3", "KQB", 3, 1, 3, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<QueryCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and each
        // name must be unique: "entry 2 of 5" becomes entry_2_of_5. The cast keeps isalnum defined
        // for negative char values.
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// ---- failures of the preference pass ----

struct BrokenFile {
    const char *what;
    std::optional<kw::Bytes> bytes;  // none: a path that does not exist
    int32_t code;                    // what becomes pending once shapeCode is set
};

std::vector<BrokenFile> BrokenFiles()
{
    kw::Bytes truncatedHeader = fixtures::Shelf().Build();
    // The magic survives in the 60 bytes kept, so the failure is the short header, 5309, and not
    // 5301.
    truncatedHeader.resize(60);
    return {
        {"missing file", std::nullopt, 5311},
        {"no library magic", kw::Bytes(300, 'k'), 5301},
        {"header cut short", truncatedHeader, 5309},
    };
}

// While shapeCode is still 0, a failed pass writes instance and nothing else: the call answers 0
// and the error is lost. The next test runs the same files after shapeCode has been set.
TEST_F(Preferences, FailuresAreDroppedOnAFreshBlock)
{
    for (const BrokenFile &broken : BrokenFiles()) {
        SCOPED_TRACE(broken.what);
        const FileOrNone file(broken.bytes);
        BlockHandle block;
        wt::Prepare(block, file.Path(), host::ModeInteractive, 3);
        host::Block expected = block.Read();
        host::CreatedWindows windows;
        EXPECT_EQ(host::Preferences(block), 0);
        expected.instance = wt::ModuleBits();
        EXPECT_TRUE(wt::SameBytes(block.Read(), expected));
        EXPECT_TRUE(windows.Captions().empty());
    }
}

TEST_F(Preferences, FailuresBecomePendingAfterASuccessfulPass)
{
    fixtures::LibraryFile good(fixtures::Shelf());
    for (const BrokenFile &broken : BrokenFiles()) {
        SCOPED_TRACE(broken.what);
        const FileOrNone file(broken.bytes);
        BlockHandle block;
        wt::Prepare(block, good.Path(), host::ModeQuery, 1);
        ASSERT_EQ(host::Preferences(block), 0);
        ASSERT_EQ(block.Read().shapeCode, 1);

        block.SetPath(file.Path());
        // Both modes run on one block: the second finds the code from the first already pending
        // and must leave the same value. shapeCode also stays 1 from the good file, as a failed
        // pass does not reset it.
        for (uint16_t mode : {host::ModeQuery, host::ModeInteractive}) {
            block.Edit([&](host::Block &b) { b.mode = mode; });
            host::Block expected = block.Read();
            host::CreatedWindows windows;
            EXPECT_EQ(host::Preferences(block), 0);
            EXPECT_TRUE(windows.Captions().empty());
            expected.pendingError = broken.code;
            EXPECT_TRUE(wt::SameBytes(block.Read(), expected)) << "pending " << block.Read().pendingError;
        }
    }
}

TEST_F(Preferences, QueryWhoseEntryNameCannotBeReadLeavesTheErrorPending)
{
    kw::Bytes bytes = fixtures::Shelf().Build();
    bytes.resize(128 + 52 * 2 + 10);  // the header promises 5 entries; the third is cut
    fixtures::LibraryFile file(bytes);
    BlockHandle block;
    wt::Prepare(block, file.Path(), host::ModeQuery, 2);
    host::Block expected = block.Read();
    EXPECT_EQ(host::Preferences(block), 0);
    expected.instance = wt::ModuleBits();
    // The kind comes from the header, which is whole, so shapeCode is set before the entry turns
    // out short. That order is why the error becomes pending even on a fresh block, unlike in
    // FailuresAreDroppedOnAFreshBlock.
    expected.shapeCode = 1;
    expected.pendingError = 5309;  // and graphicCount is not written
    EXPECT_TRUE(wt::SameBytes(block.Read(), expected));
}

TEST_F(Preferences, PickerThatCannotBeCreatedRestoresTheIndex)
{
    fixtures::LibraryFile file(fixtures::Shelf());
    BlockHandle block;
    wt::Prepare(block, file.Path(), host::ModeInteractive, 3);
    host::Block expected = block.Read();
    // This program's own module has no picker template.
    const uint32_t self = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
    // Called directly so that the first argument can be this program's module; the filter stores
    // it as instance and finds no picker template there. Handles pass through the interface as
    // 32-bit integers.
    EXPECT_EQ(host::LoadFilter().getFilterPreferences(self, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block.Handle())), 0), 0);
    expected.instance = self;
    expected.shapeCode = 1;
    // expected still holds index 3 and no pending error, so a picker that fails must leave the
    // index as it was and report nothing.
    EXPECT_TRUE(wt::SameBytes(block.Read(), expected)) << "index " << block.Read().graphicIndex;
}

// ---- pending errors and the import ----

TEST_F(Import, PendingErrorIsReturnedOnceThenTheImportRuns)
{
    fixtures::LibraryFile good(fixtures::Shelf());
    BlockHandle block;
    wt::Prepare(block, good.Path(), host::ModeQuery, 2);
    ASSERT_EQ(host::Preferences(block), 0);
    block.SetPath(Missing);
    ASSERT_EQ(host::Preferences(block), 0);
    ASSERT_EQ(block.Read().pendingError, 5311);
    // A later pass that succeeds does not clear it.
    block.SetPath(good.Path());
    ASSERT_EQ(host::Preferences(block), 0);
    ASSERT_EQ(block.Read().pendingError, 5311);

    host::Block expected = block.Read();
    // The import hands over the pending code and clears it, its one change to the block. The
    // picture stays untouched, and the second import, with pendingError at 0, reads the good file.
    expected.pendingError = 0;
    wt::GuardedPicture first;
    {
        host::CreatedWindows windows;
        EXPECT_EQ(host::Import(block, first.picture), 5311);
        EXPECT_TRUE(windows.Captions().empty());
    }
    EXPECT_TRUE(first.Untouched());
    EXPECT_TRUE(wt::SameBytes(block.Read(), expected));

    wt::GuardedPicture second;
    EXPECT_EQ(host::Import(block, second.picture), 0);
    host::Metafile metafile(second.picture.metafile);
    EXPECT_NE(metafile.handle, nullptr);
    EXPECT_TRUE(wt::SameBytes(block.Read(), expected));
    EXPECT_EQ(wt::LockCount(block), 0u);
}

TEST_F(Import, GivesTheMetafileWithBoundsAndScale)
{
    const auto libs = fixtures::ComparisonLibraries();
    fixtures::LibraryFile file(libs.front().library);  // entry 0: 100 x 50 source units
    BlockHandle block;
    wt::Prepare(block, file.Path(), host::ModeQuery, 0);
    ASSERT_EQ(wt::QueryPass(block), 0);
    const host::Block before = block.Read();

    wt::GuardedPicture out;
    ASSERT_EQ(host::Import(block, out.picture), 0);
    host::Metafile metafile(out.picture.metafile);
    EXPECT_EQ(out.picture.left, 0);
    EXPECT_EQ(out.picture.top, 0);
    // Each source unit becomes 120 logical units: 100 x 50 gives 12000 x 6000. At 2160 to the
    // inch, a source unit is 1/18 inch.
    EXPECT_EQ(out.picture.right, 12000);
    EXPECT_EQ(out.picture.bottom, 6000);
    EXPECT_EQ(out.picture.unitsPerInch, 2160);
    EXPECT_TRUE(out.GuardIntact()) << "the picture record is 22 bytes";
    EXPECT_EQ(GetObjectType(metafile.handle), static_cast<DWORD>(OBJ_METAFILE));
    const std::string bits = metafile.Bits();
    // The metafile bits open with the 18-byte METAHEADER, whose first field tells memory from
    // disk; the size is checked first so that bits[0] exists.
    ASSERT_GE(bits.size(), 18u);
    EXPECT_EQ(bits[0], 1) << "a memory metafile";
    EXPECT_TRUE(wt::SameBytes(block.Read(), before)) << "the import leaves the block as it found it";
    EXPECT_EQ(wt::LockCount(block), 0u);
}

struct ImportFailure {
    const char *what;
    std::optional<kw::Bytes> bytes;  // none: a path that does not exist
    int16_t index;
    uint16_t code;
    std::optional<bool> dialogCreated;  // none: either way
};

std::vector<ImportFailure> ImportFailures()
{
    kw::Library unknownKind = fixtures::Shelf();
    unknownKind.kindTag = "KQ?";
    kw::Bytes cutRecord = fixtures::Shelf().Build();
    cutRecord.resize(cutRecord.size() - 20);  // the last record loses its drawing
    kw::Library tinyBudget = fixtures::Shelf();
    kw::Record bad;
    // The budget has to cover the 20 header bytes that follow it, so 10 ends inside the header.
    // Only entry 1 is damaged, and the case below asks for index 1.
    bad.header.budget = 10;  // less than the rest of the record header
    tinyBudget.entries[1].record = bad.Build();
    // The missing file fails before the dialog is made. A file that opens but turns out bad fails
    // with the dialog already created, so the import must also take it down.
    return {
        {"missing file", std::nullopt, 0, 5311, false},
        {"no library magic", kw::Bytes(300, 'k'), 0, 5301, true},
        {"unrecognised kind", unknownKind.Build(), 0, 5309, true},
        {"record cut short", cutRecord, 4, 5309, true},
        {"budget inside the record header", tinyBudget.Build(), 1, 5309, true},
        {"negative index", fixtures::Shelf().Build(), -1, 5309, std::nullopt},
        {"index at the count", fixtures::Shelf().Build(), 5, 5309, std::nullopt},
    };
}

TEST_F(Import, FailuresReturnTheirCodeAndLeaveNothing)
{
    fixtures::LibraryFile good(fixtures::Shelf());
    for (const ImportFailure &f : ImportFailures()) {
        SCOPED_TRACE(f.what);
        const FileOrNone file(f.bytes);
        BlockHandle block;
        wt::Prepare(block, good.Path(), host::ModeQuery, 0);
        ASSERT_EQ(wt::QueryPass(block), 0);  // the module handle, for the progress dialog
        // Only now is the block pointed at the broken file, with instance already filled in.
        // Without that, an interactive import shows no dialog, and the cases that expect one would
        // fail.
        wt::Prepare(block, file.Path(), host::ModeInteractive, f.index);
        const host::Block before = block.Read();

        wt::GuardedPicture out;
        host::CreatedWindows windows;
        EXPECT_EQ(host::Import(block, out.picture), f.code);
        // Tests that a value was given, not that it is true: false still demands that no dialog
        // appeared.
        if (f.dialogCreated) {
            EXPECT_EQ(windows.Saw(wt::ProgressCaption), *f.dialogCreated);
        }
        EXPECT_TRUE(host::OwnWindows(wt::ProgressCaption).empty());
        EXPECT_TRUE(out.Untouched());
        EXPECT_TRUE(wt::SameBytes(block.Read(), before));
        EXPECT_EQ(wt::LockCount(block), 0u);
    }
}

// ---- when the import shows its dialog and pumps the host's messages ----

constexpr UINT HostMessage = WM_APP + 5;
// HostProc is handed no pointer to the test, so the flag is global; each case resets it before
// posting.
bool hostMessageSeen = false;

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == HostMessage)
        hostMessageSeen = true;
    return DefWindowProcA(w, m, wp, lp);
}

struct ModeCase {
    const char *what;
    uint16_t mode;
    bool runPreferences;  // else the block's instance is still 0
    bool dialog;          // the progress dialog is created, and the host's messages dispatched
};

TEST_F(Import, OnlyAnInteractiveImportWithTheModuleHandleShowsProgressAndPumps)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KelvaraTestHost";
    RegisterClassA(&wc);
    HWND hostWindow = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hostWindow, nullptr);

    fixtures::LibraryFile file(fixtures::Shelf());
    const ModeCase cases[] = {
        {"interactive", host::ModeInteractive, true, true},
        {"query", host::ModeQuery, true, false},
        {"mode 0", 0, true, false},
        {"mode 7", 7, true, false},
        {"interactive without a preference pass", host::ModeInteractive, false, false},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.what);
        BlockHandle block;
        wt::Prepare(block, file.Path(), host::ModeQuery, 1);
        if (c.runPreferences) {
            ASSERT_EQ(host::Preferences(block), 0);
        }
        // Set after the preference pass, which ran in query mode so that no picker opens even in
        // the interactive case.
        block.Edit([&](host::Block &b) { b.mode = c.mode; });

        hostMessageSeen = false;
        // The message waits in this thread's queue, and HostProc sees it only if the import pumps
        // and dispatches.
        PostMessageA(hostWindow, HostMessage, 0, 0);
        wt::GuardedPicture out;
        host::CreatedWindows windows;
        EXPECT_EQ(host::Import(block, out.picture), 0);
        host::Metafile metafile(out.picture.metafile);
        EXPECT_EQ(windows.Saw(wt::ProgressCaption), c.dialog);
        EXPECT_EQ(hostMessageSeen, c.dialog);
        EXPECT_TRUE(host::OwnWindows(wt::ProgressCaption).empty());
        MSG msg;
        // Removes without dispatching, so HostProc is not called here. A message left by a case
        // that did not pump would otherwise reach HostProc in a later case that does.
        while (PeekMessageA(&msg, hostWindow, 0, 0, PM_REMOVE))
            ;
    }
    DestroyWindow(hostWindow);
}

}  // namespace
