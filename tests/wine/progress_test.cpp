// The progress dialog of an interactive import: held at its first report so that a second
// thread can look at it, press its Cancel button or the Escape key.
#include <functional>
#include <vector>

#include "wine_test.h"  // windows.h first, for commctrl.h

#include <commctrl.h>

#include "held_import.h"
#include "hooks.h"
#include "input.h"

namespace {

class Progress : public wt::FilterTest {};

using wt::ImportHeld;
using wt::LongImport;

TEST_F(Progress, AppearsWithTheNameAndTheBarMoves)
{
    LongImport job;
    const host::Block before = job.block.Read();
    wt::GuardedPicture out;
    host::ProgressPositions positions;
    HWND seen = nullptr;
    const uint16_t result = ImportHeld(job.block, out, [&](HWND dialog) {
        seen = dialog;
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr) << "the dialog has no owner";
        EXPECT_EQ(GetWindowLongA(dialog, GWL_STYLE) & WS_SYSMENU, 0) << "no system menu, no close box";
        char name[64] = "";
        GetDlgItemTextA(dialog, wt::NameControl, name, sizeof name);
        EXPECT_STREQ(name, fixtures::LongName);
        EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, wt::NameControl), GWL_STYLE) & SS_NOPREFIX) << "an ampersand shows as one";
        EXPECT_TRUE(wt::CentredOnScreen(dialog));
        HWND bar = GetDlgItem(dialog, wt::BarControl);
        char cls[64] = "";
        GetClassNameA(bar, cls, sizeof cls);
        EXPECT_STREQ(cls, PROGRESS_CLASSA);
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 5);
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 100);
        EXPECT_EQ(host::WindowText(GetDlgItem(dialog, IDCANCEL)), "Cancel");
    });
    EXPECT_EQ(result, 0);
    host::Metafile metafile(out.picture.metafile);
    EXPECT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen)) << "the dialog is destroyed";
    EXPECT_TRUE(host::OwnWindows(wt::ProgressCaption).empty());

    // 5, 10, 15 ... as the record is consumed, then 100 at its end.
    const std::vector<int> &sent = positions.Sent();
    ASSERT_GE(sent.size(), 10u);
    for (size_t i = 0; i + 1 < sent.size(); ++i)
        EXPECT_EQ(sent[i], static_cast<int>(5 * (i + 1)));
    EXPECT_EQ(sent.back(), 100);
    EXPECT_TRUE(wt::SameBytes(job.block.Read(), before));
}

struct CancelWay {
    const char *what;
    std::function<void(HWND)> press;
};

TEST_F(Progress, CancelButtonAndEscapeKeyCancelTheImport)
{
    const CancelWay ways[] = {
        {"Cancel button", [](HWND d) { host::Click(host::CentreOf(GetDlgItem(d, IDCANCEL))); }},
        {"Escape key", [](HWND d) {
             EXPECT_EQ(GetForegroundWindow(), d);
             host::PressKey(VK_ESCAPE);
         }},
    };
    for (const CancelWay &way : ways) {
        SCOPED_TRACE(way.what);
        LongImport job;
        const host::Block before = job.block.Read();
        wt::GuardedPicture out;
        host::ProgressPositions positions;
        HWND seen = nullptr;
        // The press waits in the queue until the filter's own loop takes it at this report.
        EXPECT_EQ(ImportHeld(job.block, out, [&](HWND dialog) {
            seen = dialog;
            way.press(dialog);
        }), 5355);
        EXPECT_EQ(positions.Sent(), std::vector<int>{5}) << "cancelled at the report that saw the press";
        EXPECT_TRUE(out.Untouched());
        EXPECT_FALSE(IsWindow(seen));
        EXPECT_TRUE(host::OwnWindows(wt::ProgressCaption).empty());
        EXPECT_TRUE(wt::SameBytes(job.block.Read(), before));

        // A cancelled import leaves nothing behind for the next one.
        wt::GuardedPicture again;
        EXPECT_EQ(host::Import(job.block, again.picture), 0);
        host::Metafile metafile(again.picture.metafile);
    }
}

}  // namespace
