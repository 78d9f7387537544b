// Every point at which the machine can let the filter down, failed one at a time: each
// operation runs once to count its failure points, then once more for every point N with the
// Nth failing. Whatever fails, the host gets the code that says why or the whole result, and
// nothing stays behind: no lock on the block, no file, surface, metafile or window in the
// stand-in's tables (and, in the asan build, no leak).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "every_operation.h"
#include "host_fixture.h"
#include "picker_driver.h"
#include "platform/hooks/failure_injection.h"
#include "platform/hooks/failure_points.h"
#include "platform/hooks/live_objects.h"

namespace {

constexpr uint32_t EveryCall = (1u << CallCount) - 1;

// Every kind of call the filter meets, but the short read, which has a sweep of its own: a read
// that fails outright and one that comes up short at the same call are two different points.
constexpr uint32_t FailingCalls = EveryCall & ~PlatformCallBit(CallReadFileShort);
constexpr uint32_t ShortReads = PlatformCallBit(CallReadFileShort);

// The filter gets on without these: an import without its progress dialog is still the import.
bool Optional(PlatformCall call)
{
    return call == CallCreateDialogParam || call == CallGetDlgItem || call == CallLoadString;
}

// The code an import gives when `call` fails; 0 where the import can do without it. The reader
// can do without some allocations (its read-ahead buffer) and some seeks (asking where it is).
std::vector<int16_t> ImportCodes(PlatformCall call)
{
    if (call == CallCount || Optional(call))
        return {0};
    switch (call) {
    case CallHeap: return {0, OutOfMemory, MetafileFailed};
    case CallSetFilePointer: return {0, OutOfMemory};
    case CallCloseMetaFile: return {MetafileFailed};
    // A record the recorder could not keep: the drawing call fails, or the close does.
    case CallWriteRecord: return {OutOfMemory, MetafileFailed};
    case CallReadFileShort: return {BadFileData};
    default: return {OutOfMemory};
    }
}

struct Graphic {
    const char *what;
    kw::Library library;
    int16_t index;
};

kw::Library OneGraphic(const kw::Bytes &record)
{
    kw::Library lib("KQA", "Sweep");
    lib.Add("first", kw::PlainRecord(kw::Ops().End().bytes)).Add("swept", record);
    return lib;
}

kw::Record PackedInChunks()
{
    kw::Record r;
    r.ops = kw::EveryOperation(kw::EncBytes);
    r.packed = true;
    r.chunks = 3;
    return r;
}

kw::Bytes CurvedPath()
{
    using kw::PathBuilder, kw::Point;
    kw::Ops ops;
    ops.PenColor(10, 20, 30)
        .BrushColor(200, 100, 0)
        .Path(0x03 | kw::EncAbsolute, PathBuilder()
                                          .Move({0, 0})
                                          .Curves({{Point{0, 30}, Point{30, 30}, Point{30, 0}}})
                                          .Lines({{20, 10}})
                                          .Close())
        .End();
    return kw::PlainRecord(ops.bytes, 144, 144);
}

std::vector<Graphic> Graphics()
{
    return {
        {"plain", FiveGraphics(), 3},
        {"packed with a chunk table", OneGraphic(PackedInChunks().Build()), 1},
        {"path with curves", OneGraphic(CurvedPath()), 1},
    };
}

// What an operation must leave as it found it: the stand-in's tables, and the block's locks.
struct Traces {
    std::string live;
    UINT blockFlags;
    bool operator==(const Traces &) const = default;
};

void PrintTo(const Traces &t, std::ostream *out) { *out << "live: " << t.live << ", block flags " << t.blockFlags; }

Traces TracesOf(const HostBlock &block)
{
    return {PlatformDescribeLiveObjects(PlatformCountLiveObjects()), GlobalFlags(block.handle)};
}

// Runs `operation` with no point failing, then with each point in turn; `check` judges each
// run with the call that failed (CallCount for the first). `prepare` sets the scene before
// each run, with nothing failing. Returns the number of points.
struct SweepSteps {
    std::function<void()> prepare, operation;
    std::function<void(PlatformCall)> check;
};

int Sweep(uint32_t calls, const SweepSteps &steps)
{
    int points = 0;
    auto run = [&](int point) {
        steps.prepare();
        PlatformSweepCalls(calls);
        PlatformFailPoint(static_cast<uint64_t>(point));
        steps.operation();
        const PlatformCall failed = PlatformFailedCall();
        if (point == 0)
            points = static_cast<int>(PlatformFailurePointsMet());
        PlatformClearFailures();
        PlatformFailPoint(0);
        return failed;
    };
    run(0);
    steps.check(CallCount);
    for (int n = 1; n <= points; ++n) {
        const PlatformCall failed = run(n);
        SCOPED_TRACE("point " + std::to_string(n) + " of " + std::to_string(points) + ", call " +
                     std::to_string(failed));
        EXPECT_NE(failed, CallCount);
        steps.check(failed);
    }
    return points;
}

void Aim(HostBlock &block, const kw::TempFile &file, int16_t index, uint16_t mode)
{
    block.SetPath(file.Path());
    block.SetIndex(index);
    block.SetMode(mode);
}

class FailureSweep : public ::testing::Test {
protected:
    void TearDown() override
    {
        PlatformClearFailures();
        PlatformSetDialogDriver(nullptr);
    }
};

// An interactive import, so that the progress dialog's calls are among the points.
TEST_F(FailureSweep, ImportGivesTheCodeOrTheWholeMetafileAndLeavesNothing)
{
    for (const Graphic &g : Graphics()) {
        SCOPED_TRACE(g.what);
        kw::TempFile file{g.library.Build()};
        HostBlock block;
        Aim(block, file, g.index, ModeQuery);
        ASSERT_EQ(block.Preferences(), 0);  // as a host does first: the filter learns its module
        block.SetMode(ModeInteractive);

        PictureInfo reference = UntouchedPicture();
        ASSERT_EQ(block.Import(reference), 0);
        const std::vector<uint8_t> bits = TakeMetafile(reference);
        const Traces before = TracesOf(block);

        int16_t result = 0;
        PictureInfo picture{};
        const SweepSteps steps{[&] { picture = UntouchedPicture(); }, [&] { result = block.Import(picture); }, {}};
        auto check = [&](PlatformCall failed) {
            const std::vector<int16_t> codes = ImportCodes(failed);
            EXPECT_TRUE(std::find(codes.begin(), codes.end(), result) != codes.end()) << result;
            if (result == 0) {
                EXPECT_EQ(TakeMetafile(picture), bits) << "an import that succeeds draws everything";
                picture.metafile = reference.metafile;  // handles differ from run to run
                EXPECT_TRUE(SameBytes(picture, reference));
            } else {
                // A metafile that could not be closed keeps the bounds; nothing else is written.
                PictureInfo expected = UntouchedPicture();
                if (result == MetafileFailed)
                    expected.bounds = reference.bounds, expected.unitsPerInch = reference.unitsPerInch;
                EXPECT_TRUE(SameBytes(picture, expected)) << "no metafile handed out";
            }
            EXPECT_EQ(TracesOf(block), before);
        };
        const int points = Sweep(FailingCalls, {steps.prepare, steps.operation, check});
        const int shortReads = Sweep(ShortReads, {steps.prepare, steps.operation, check});
        std::printf("[ sweep ] ImportGR, %s: %d failure points, %d short reads\n", g.what, points, shortReads);
        EXPECT_GT(points, 0);
        EXPECT_GT(shortReads, 0);
    }
}

// GetFilterInfo: a block, or none and nothing left behind.
TEST_F(FailureSweep, FilterInfoHandsOverABlockOrNone)
{
    const std::string before = PlatformDescribeLiveObjects(PlatformCountLiveObjects());
    HGLOBAL handle = nullptr;
    int16_t result = 0;
    auto check = [&](PlatformCall failed) {
        EXPECT_EQ(result, 2);
        EXPECT_EQ(handle == nullptr, failed != CallCount);
        EXPECT_EQ(GlobalFlags(handle), handle ? 0u : GMEM_INVALID_HANDLE);
        GlobalFree(handle);
        EXPECT_EQ(PlatformDescribeLiveObjects(PlatformCountLiveObjects()), before);
    };
    const int points =
        Sweep(FailingCalls, {[&] { handle = nullptr; }, [&] { result = GetFilterInfo(0, 0, &handle, 0); }, check});
    std::printf("[ sweep ] GetFilterInfo: %d failure points\n", points);
}

// Query mode: count and name, or the reason in the block for the import to give; the picker's
// mode is the next test.
TEST_F(FailureSweep, QueryPassReportsOrLeavesTheReasonPending)
{
    for (const Graphic &g : Graphics()) {
        SCOPED_TRACE(g.what);
        kw::TempFile file{g.library.Build()};
        HostBlock block;
        Aim(block, file, g.index, ModeQuery);
        const PreferenceBlock fresh = block.Read();
        ASSERT_EQ(block.Preferences(), 0);
        const PreferenceBlock reference = block.Read();
        ASSERT_EQ(reference.pendingError, 0);
        const Traces before = TracesOf(block);

        auto reset = [&] { block.Edit([&](PreferenceBlock &b) { b = fresh; }); };
        auto query = [&] { EXPECT_EQ(block.Preferences(), 0); };
        auto check = [&](PlatformCall failed) {
            const PreferenceBlock b = block.Read();
            EXPECT_EQ(TracesOf(block), before);
            if (b.shapeCode == 0 || std::memcmp(&b, &reference, sizeof b) == 0)
                return;  // the library was never read, or all of it was
            EXPECT_EQ(b.pendingError, failed == CallReadFileShort ? BadFileData : OutOfMemory);
        };
        const int points = Sweep(FailingCalls, {reset, query, check});
        const int shortReads = Sweep(ShortReads, {reset, query, check});
        std::printf("[ sweep ] preferences, query mode, %s: %d failure points, %d short reads\n", g.what, points,
                    shortReads);
    }
}

// The picker: its list filled, a graphic previewed, then OK or Cancel. Whatever fails, the
// pass ends with the picker and any error box gone, and the block holds the chosen graphic or
// the one it had, and no reason pending but the Cancel.
TEST_F(FailureSweep, PickerWithPreviewEndsCleanly)
{
    constexpr int16_t Kept = 1, Chosen = 3;
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        kw::TempFile file{FiveGraphics().Build()};
        HostBlock block;
        block.SetPath(file.Path());
        block.SetMode(ModeInteractive);
        const PreferenceBlock fresh = [&] {
            block.SetIndex(Kept);
            return block.Read();
        }();
        int paints = 0;
        PlatformSetPaintObserver([&](HWND, const std::vector<uint8_t> &) { ++paints; });
        // The user's clicks go to controls the user sees: finding them is no call of the filter's.
        auto control = [](HWND dialog, int id) {
            PlatformHoldFailures(true);
            const HWND found = GetDlgItem(dialog, id);
            PlatformHoldFailures(false);
            return found;
        };
        PlatformSetDialogDriver([&](HWND dialog) {
            const HWND list = control(dialog, IDC_GRAPHIC_LIST);
            SendMessageA(list, LB_SETCURSEL, Chosen, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GRAPHIC_LIST, LBN_SELCHANGE), ControlParam(list));
            SendMessageA(control(dialog, button), BM_CLICK, 0, 0);
        });
        auto reset = [&] {
            block.Edit([&](PreferenceBlock &b) { b = fresh; });
            paints = 0;
        };
        auto pick = [&] { EXPECT_EQ(block.Preferences(), 0); };
        reset();
        pick();
        const PreferenceBlock reference = block.Read();
        ASSERT_GT(paints, 0);
        ASSERT_EQ(reference.graphicIndex, button == IDOK ? Chosen : Kept);
        ASSERT_EQ(reference.pendingError, button == IDOK ? 0 : Cancelled);
        const Traces before = TracesOf(block);

        auto check = [&](PlatformCall) {
            const PreferenceBlock b = block.Read();
            EXPECT_EQ(TracesOf(block), before);
            // A list cut short has no item to click; its first is highlighted, and OK takes it.
            EXPECT_TRUE(b.graphicIndex == Kept || b.graphicIndex == reference.graphicIndex ||
                        (button == IDOK && b.graphicIndex == 0))
                << b.graphicIndex;
            EXPECT_TRUE(b.pendingError == 0 || b.pendingError == reference.pendingError ||
                        b.pendingError == OutOfMemory || b.pendingError == BadFileData)
                << b.pendingError;
        };
        const int points = Sweep(FailingCalls, {reset, pick, check});
        const int shortReads = Sweep(ShortReads, {reset, pick, check});
        // The error path too: the list's library cannot be opened (the pass's own open is the
        // first), so the picker reports it, and every point after that fails in turn.
        auto listUnreadable = [&] {
            reset();
            PlatformFailCalls(CallCreateFile, 1, 1);
        };
        const int errorPoints = Sweep(FailingCalls & ~PlatformCallBit(CallCreateFile), {listUnreadable, pick, check});
        std::printf("[ sweep ] picker with preview, %s: %d failure points, %d short reads; with the list "
                    "unreadable, %d\n",
                    button == IDOK ? "OK" : "Cancel", points, shortReads, errorPoints);
        PlatformSetPaintObserver(nullptr);
    }
}

}  // namespace
