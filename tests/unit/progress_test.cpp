// The progress dialog: ProgressProc and ProgressStep on their own, then around an interactive
// import, cancelled by the Cancel button, the Escape key and Ctrl-C.
#include <gtest/gtest.h>

#include <csignal>

#include "host_fixture.h"
#include "open_reader.h"
#include "picker_driver.h"
#include "platform/user/listbox.h"
#include "ui/progress.h"

namespace {

// Filled by Observe with one entry each per report, so equal indexes in the two lists belong to
// the same report. They are globals because the observer is a plain function with nowhere to carry
// state.
std::vector<int32_t> positions;
std::vector<std::string> namesShown;
// Lets a test act in the middle of an import, from inside a report. Being a plain function
// pointer, it takes only lambdas without captures.
void (*onReport)(int32_t position) = nullptr;

// Finds the name through the bar's parent, the dialog, so it records what is on show at that
// moment. The report is recorded before onReport runs, so a report that triggers a cancel is still
// in the lists.
void Observe(HWND bar, int32_t position)
{
    positions.push_back(position);
    namesShown.push_back(TextOf(GetDlgItem(GetParent(bar), IDC_GRAPHIC_NAME)));
    if (onReport)
        onReport(position);
}

// Posted and not sent: the click waits in the queue until a progress step runs the messages, as a
// real click during an import would. The dialog must be open, since the target is progressWindow.
void PostCancelClick()
{
    PostMessageA(progressWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 ControlParam(GetDlgItem(progressWindow, IDCANCEL)));
}

// Posts a key press to the button and not a command to the dialog, so it cancels only if the
// step's message handling turns Escape into one.
void PostEscape() { PostMessageA(GetDlgItem(progressWindow, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0); }

// The counterexample: a command that reaches the dialog in the same way but must not cancel.
void PostOtherCommand() { PostMessageA(progressWindow, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

// Removes messages for every window of the thread without dispatching them, so whatever a test
// left behind is dropped and has no effect.
void DrainQueue()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The observer, the hook and the message queue outlive a single test, so they are reset around
// each one; a leftover cancel message could otherwise stop the next test's first step.
class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        positions.clear();
        namesShown.clear();
        PlatformSetProgressObserver(Observe);
    }
    void TearDown() override
    {
        PlatformSetProgressObserver(nullptr);
        onReport = nullptr;
        DrainQueue();
    }

    // The dialog as the import opens it.
    void Open(const char *name)
    {
        // The return value is the function the import calls for its reports, so opening the dialog
        // also supplies the callback.
        EXPECT_EQ(OpenProgressDialog(PlatformFilterModule(), name), ProgressStep);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(progressWindow);
    }
};

TEST_F(Progress, DialogShowsTheNameAsItIsAndClearsTheFlag)
{
    // A flag left over from an earlier cancelled import; if opening did not clear it, the new
    // import would stop at its first step.
    cancelRequested = true;
    Open("Fish & Chips");
    EXPECT_EQ(TextOf(progressWindow), "Importing Graphic");
    EXPECT_EQ(TextOf(GetDlgItem(progressWindow, IDC_GRAPHIC_NAME)), "Fish & Chips");
    EXPECT_FALSE(cancelRequested);
    EXPECT_TRUE(progressBar);
    DestroyWindow(progressWindow);
}

TEST_F(Progress, StepMovesTheBarAndRunsEveryQueuedMessageOfTheThread)
{
    Open("x");
    // A window outside the dialog, to show that a step serves the whole thread's queue and not
    // just the dialog's messages.
    const HWND otherWindow = PlatformCreateListBox();
    // The queue holds only the pointer, so the text must still exist when the message is
    // dispatched; a literal does.
    PostMessageA(otherWindow, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("queued"));
    ProgressStep(5);
    EXPECT_EQ(SendMessageA(progressBar, PBM_GETPOS, 0, 0), 5);
    EXPECT_EQ(SendMessageA(otherWindow, LB_GETCOUNT, 0, 0), 1);
    ProgressStep(125);  // past the bar's range: a full bar
    EXPECT_EQ(positions, (std::vector<int32_t>{5, 100}));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    DestroyWindow(otherWindow);
    DestroyWindow(progressWindow);
}

TEST_F(Progress, CancelInTheQueueStopsThisStepAndEveryLaterOne)
{
    const struct {
        const char *name;
        void (*user)();
        bool cancels;
    } rows[] = {
        {"Cancel button", PostCancelClick, true},
        {"Escape", PostEscape, true},
        {"another command", PostOtherCommand, false},
    };
    for (const auto &row : rows) {
        Open("x");
        // Nothing is queued yet, so this step succeeds. The input posted next is picked up by step
        // 10, and step 100 fails without new input because the flag stays set until the next
        // dialog opens.
        EXPECT_EQ(ErrorOf([] { ProgressStep(5); }), 0) << row.name;
        row.user();
        const FilterError expected = row.cancels ? FilterError{Cancelled} : 0;
        EXPECT_EQ(ErrorOf([] { ProgressStep(10); }), expected) << row.name;
        EXPECT_EQ(ErrorOf([] { ProgressStep(100); }), expected) << row.name;
        DestroyWindow(progressWindow);
    }
}

// A graphic of many small operations and no end operation: a report every tenth of them and
// a last one at 100.
kw::Library LongGraphic()
{
    kw::Ops ops;
    ops.Rectangle(StyleBrush, 0, 0, 30, 30);
    // At one report for every ten operations, the 200 skipped bytes alone give the 20 reports that
    // the test below asks for.
    for (int i = 0; i < 200; ++i)
        ops.SkipByte();
    kw::Library lib("KQA", "Long");
    lib.Add("Long & winding", kw::PlainRecord(ops.bytes));
    return lib;
}

// Leaves the block as a host would just before an interactive import. The query pass is needed
// because it stores the module handle, and without that handle the import opens no dialog.
class InteractiveImport : public Progress {
protected:
    void SetUp() override
    {
        Progress::SetUp();
        block.SetPath(file.Path());
        block.SetIndex(0);
        block.SetMode(ModeQuery);  // the host's pass before the import: the module and the name
        block.Preferences();
        block.SetMode(ModeInteractive);
    }
    void TearDown() override
    {
        // Done here and not at the end of the test that turns it on, so it also happens when that
        // test stops early.
        PlatformCatchInterrupts(false);
        Progress::TearDown();
    }

    // The reference result: the same file imported by a new block in mode 0, which opens no
    // dialog. Comparing bytes with it shows that reporting and running messages do not alter the
    // picture.
    std::vector<uint8_t> ImportWithoutDialog()
    {
        HostBlock plain;
        plain.SetPath(file.Path());
        plain.SetMode(0);
        PictureInfo picture{};
        EXPECT_EQ(plain.Import(picture), 0);
        return TakeMetafile(picture);
    }

    kw::TempFile file{LongGraphic().Build()};
    HostBlock block;
};

TEST_F(InteractiveImport, ReportsShowTheNameAndEndAt100)
{
    PictureInfo picture = UntouchedPicture();
    ASSERT_EQ(block.Import(picture), 0);
    ASSERT_GE(positions.size(), 20u);
    EXPECT_EQ(positions.front(), 5);
    EXPECT_EQ(positions.back(), 100);
    // Equal neighbours are allowed, since several reports can round to the same position; only a
    // step backwards is wrong.
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_LE(positions[i - 1], positions[i]);
    for (const std::string &name : namesShown)
        EXPECT_EQ(name, "Long & winding");
    EXPECT_EQ(TakeMetafile(picture), ImportWithoutDialog());
    EXPECT_FALSE(IsWindow(progressWindow));
    EXPECT_FALSE(GetActiveWindow());
}

TEST_F(InteractiveImport, CancelIsHonouredAtTheNextReportEvenTheLast)
{
    // Each lambda waits for an exact position, so the import must really report 5, 20, 50 and 100
    // for the rows to cancel. The row at 100 shows that the final report still runs the queue
    // before the import counts as finished.
    const struct {
        const char *name;
        void (*report)(int32_t);
    } rows[] = {
        {"Cancel at the first report", [](int32_t p) { if (p == 5) PostCancelClick(); }},
        {"Escape half way", [](int32_t p) { if (p == 50) PostEscape(); }},
        {"Cancel queued when the last report begins", [](int32_t p) { if (p == 100) PostCancelClick(); }},
        {"Ctrl-C", [](int32_t p) { if (p == 20) std::raise(SIGINT); }},
    };
    // Must come before the row that raises SIGINT, whose default action would end the test
    // process.
    PlatformCatchInterrupts(true);
    for (const auto &row : rows) {
        positions.clear();
        onReport = row.report;
        PictureInfo picture = UntouchedPicture();
        EXPECT_EQ(block.Import(picture), Cancelled) << row.name;
        // A cancelled import must not write any part of its result, so the whole structure is
        // compared with its initial bytes.
        EXPECT_TRUE(SameBytes(picture, UntouchedPicture())) << row.name;
        EXPECT_FALSE(IsWindow(progressWindow)) << row.name;
    }
}

TEST_F(InteractiveImport, NoDialogOutsideInteractiveModeOrWithoutTheModule)
{
    const HWND otherWindow = PlatformCreateListBox();
    // Both conditions are tried alone: the module with three other modes, then interactive mode
    // without the module.
    const struct {
        const char *name;
        uint16_t mode;
        uint32_t instance;
    } rows[] = {
        {"query mode", ModeQuery, HandleBits(PlatformFilterModule())},
        {"mode 0", 0, HandleBits(PlatformFilterModule())},
        {"mode 3", 3, HandleBits(PlatformFilterModule())},
        {"no module yet", ModeInteractive, 0},
    };
    for (const auto &row : rows) {
        block.Edit([&](PreferenceBlock &b) {
            b.mode = row.mode;
            b.instance = row.instance;
        });
        // A progress step would deliver this string, so an empty list box after the import proves
        // that no messages were run.
        PostMessageA(otherWindow, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("queued"));
        positions.clear();
        PictureInfo picture = UntouchedPicture();
        ASSERT_EQ(block.Import(picture), 0) << row.name;
        EXPECT_EQ(TakeMetafile(picture), ImportWithoutDialog()) << row.name;
        EXPECT_TRUE(positions.empty()) << row.name;
        EXPECT_EQ(SendMessageA(otherWindow, LB_GETCOUNT, 0, 0), 0) << row.name << ": messages were dispatched";
        EXPECT_FALSE(progressWindow) << row.name;
        // Takes out the undelivered string, so the next row again starts with just one queued
        // message.
        DrainQueue();
    }
    DestroyWindow(otherWindow);
}

TEST_F(InteractiveImport, FileThatIsNoLibraryClosesTheDialogItOpened)
{
    kw::TempFile notALibrary(kw::Bytes(300, 'x'));
    block.SetPath(notALibrary.Path());
    PictureInfo picture = UntouchedPicture();
    EXPECT_EQ(block.Import(picture), NotMyFile);
    // The handle is still set but no longer names a window, which shows that a dialog was opened
    // and then destroyed on the error path.
    EXPECT_TRUE(progressWindow);
    EXPECT_FALSE(IsWindow(progressWindow));

    block.SetPath("/nonexistent/library.kqlib");  // no dialog before the file is open
    EXPECT_EQ(block.Import(picture), OutOfMemory);
    // The import before left its old handle here, so a null shows that this one cleared it and
    // failed before opening a dialog.
    EXPECT_FALSE(progressWindow);
}

}  // namespace
