// The picker, driven as a user drives it: the preference pass runs its modal loop on the test
// thread while a second thread finds the dialog by its caption, reads it, clicks and types.
#include <functional>
#include <optional>
#include <vector>

#include "input.h"
#include "libraries.h"
#include "window_wait.h"
#include "wine_test.h"

namespace {

using host::BlockHandle;

class Picker : public wt::FilterTest {};

// Runs an interactive preference pass; `script` works the picker once it is up and must end it.
// Returns whether a picker was seen.
bool RunPicker(BlockHandle &block, const std::function<void(HWND)> &script, HWND owner = nullptr)
{
    // Set once the preference pass has returned. It ends the driver's search early when no picker
    // ever appeared, instead of letting it run to the full deadline.
    volatile bool returned = false;
    bool seen = false;
    host::Driver driver([&] {
        HWND dialog = nullptr;
        host::WaitUntil([&] {
            // A zero timeout keeps the inner wait to a look or two, so the outer loop can check
            // both the window and returned at short intervals.
            dialog = host::WaitForWindow(wt::PickerCaption, 0);
            return dialog != nullptr || returned;
        });
        if (!dialog)
            return;
        seen = true;
        script(dialog);
        // The preference pass below cannot return while the picker is open. If the script did not
        // close it, cancelling here frees the test thread.
        if (!host::WaitForNoWindow(wt::PickerCaption)) {
            ADD_FAILURE() << "the picker is still open after the script";
            host::CancelAll(wt::PickerCaption);
        }
    });
    // Blocks this thread in the picker's modal loop while the driver works. The order after it
    // matters: returned releases a driver that is still searching, and seen is read only after
    // Join has waited for the thread that writes it.
    EXPECT_EQ(host::Preferences(block, owner), 0);
    returned = true;
    EXPECT_TRUE(driver.Join());
    EXPECT_EQ(wt::LockCount(block), 0u);
    return seen;
}

HWND List(HWND dialog) { return GetDlgItem(dialog, wt::ListControl); }

// The selection change a click makes, as the list box reports it.
void Select(HWND dialog, int index)
{
    // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE is sent by hand. Both calls
    // are sent, not posted: when Select returns, the dialog has handled the change and its effects
    // can be checked at once.
    SendMessageA(List(dialog), LB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(wt::ListControl, LBN_SELCHANGE), reinterpret_cast<LPARAM>(List(dialog)));
}

POINT ItemCentre(HWND dialog, int index)
{
    // The item rectangle comes back in the list box's client coordinates, hence the list box goes
    // along with it to CentreOf.
    RECT item{};
    SendMessageA(List(dialog), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    return host::CentreOf(List(dialog), item);
}

void ClickButton(HWND dialog, int id) { host::Click(host::CentreOf(GetDlgItem(dialog, id))); }

std::string ControlText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The preview shows the graphic's box as the square of the preview area's smaller side, at its
// top-left corner; the rest of the area is white.
struct PreviewSpots {
    POINT inside;  // the middle of the square
    POINT below;   // under the square, inside the area
};

PreviewSpots Spots(HWND dialog)
{
    const RECT r = host::ClientRectOf(dialog, wt::PreviewControl);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // For an area 100 wide and 140 high at (10, 20), side is 100, inside is (60, 70) and below is
    // (13, 140). The second point lies under the square only if the area is higher than it is
    // wide; otherwise no strip is left there.
    const LONG side = w < h ? w : h;
    return {{r.left + side / 2, r.top + side / 2}, {r.left + 3, r.top + side + (h - side) / 2}};
}

COLORREF PixelAt(HWND dialog, POINT p)
{
    HDC dc = GetDC(dialog);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(dialog, dc);
    return c;
}

bool WaitForPixel(HWND dialog, POINT p, COLORREF colour)
{
    // Painting happens on the test thread, so the driver has to poll for it. Use this for a paint
    // whose moment is unknown, and PixelAt where the drawing is known to be finished.
    return host::WaitUntil([&] { return PixelAt(dialog, p) == colour; });
}

// Paints whatever needs painting now, and returns once the dialog has.
void PaintNow(HWND dialog) { RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW); }

// A library on disk and a block prepared to pick from it. file is declared first, so it is written
// before the constructor body uses its path, and it is removed only after block is destroyed.
struct Shelf {
    fixtures::LibraryFile file{fixtures::Shelf()};
    BlockHandle block;
    explicit Shelf(int16_t index = 2) { wt::Prepare(block, file.Path(), host::ModeInteractive, index); }
};

TEST_F(Picker, OpensWithTheLibraryNameAndTheNamesInDirectoryOrder)
{
    Shelf shelf(2);
    // Taken before the pass, to be compared byte for byte with the block afterwards.
    const host::Block before = shelf.block.Read();
    // Set near the end of the script, to show that the checks were reached and not merely that a
    // picker was seen.
    bool checked = false;
    EXPECT_TRUE(RunPicker(shelf.block, [&](HWND dialog) {
        EXPECT_EQ(ControlText(dialog, wt::LibraryNameControl), fixtures::ShelfName);
        EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, wt::LibraryNameControl), GWL_STYLE) & SS_NOPREFIX);
        EXPECT_TRUE(wt::CentredOnScreen(dialog));
        EXPECT_EQ(host::ListItems(List(dialog)),
                  std::vector<std::string>(std::begin(fixtures::ShelfNames), std::end(fixtures::ShelfNames)));
        EXPECT_EQ(SendMessageA(List(dialog), LB_GETCURSEL, 0, 0), 0);
        // The block was prepared with index 2. While the picker is open and nothing has been
        // chosen it reads -1, and OK without a choice must bring the 2 back, which the comparison
        // at the end of this test covers.
        EXPECT_EQ(shelf.block.Read().graphicIndex, -1) << "the highlighted first item is not recorded";
        // The first paint previews item 0.
        const PreviewSpots spots = Spots(dialog);
        EXPECT_TRUE(WaitForPixel(dialog, spots.inside, fixtures::ShelfColour(0)));
        EXPECT_EQ(PixelAt(dialog, spots.below), RGB(255, 255, 255));
        checked = true;
        ClickButton(dialog, IDOK);
    }));
    EXPECT_TRUE(checked);
    // The expected block is the earlier copy with just instance and shapeCode replaced, so a
    // change to another field, the index included, fails the comparison.
    EXPECT_TRUE(wt::SameBytes(shelf.block.Read(), [&] {
        host::Block b = before;
        b.instance = wt::ModuleBits();
        b.shapeCode = 1;
        return b;
    }())) << "OK without a change keeps the old index " << shelf.block.Read().graphicIndex;
}

TEST_F(Picker, SelectionChangeRecordsIndexAndNameAndRepaintsThePreview)
{
    Shelf shelf(0);
    EXPECT_TRUE(RunPicker(shelf.block, [&](HWND dialog) {
        const PreviewSpots spots = Spots(dialog);
        // Waits for the first paint, so that the colour of graphic 3 below can come only from the
        // selection change.
        EXPECT_TRUE(WaitForPixel(dialog, spots.inside, fixtures::ShelfColour(0)));
        Select(dialog, 3);
        // The preview is drawn while the selection is handled, not at a later paint.
        EXPECT_EQ(PixelAt(dialog, spots.inside), fixtures::ShelfColour(3));
        const host::Block during = shelf.block.Read();
        EXPECT_EQ(during.graphicIndex, 3);
        EXPECT_STREQ(during.graphicName, fixtures::ShelfNames[3]);
        // A real click on another item does the same through the list box's own notification.
        host::Click(ItemCentre(dialog, 4));
        // The click is handled on the test thread in its own time, unlike the sent messages of
        // Select, so the result is polled for. The name and colour are looked at only after the
        // index has changed.
        EXPECT_TRUE(host::WaitUntil([&] { return shelf.block.Read().graphicIndex == 4; }));
        EXPECT_TRUE(WaitForPixel(dialog, spots.inside, fixtures::ShelfColour(4)));
        EXPECT_STREQ(shelf.block.Read().graphicName, fixtures::ShelfNames[4]);
        // Later paints keep showing the selected graphic.
        PaintNow(dialog);
        // PaintNow invalidates the whole dialog and returns after it is repainted, so one reading
        // is enough here.
        EXPECT_EQ(PixelAt(dialog, spots.inside), fixtures::ShelfColour(4));
        ClickButton(dialog, IDOK);
    }));
    const host::Block after = shelf.block.Read();
    EXPECT_EQ(after.graphicIndex, 4);
    EXPECT_STREQ(after.graphicName, fixtures::ShelfNames[4]);
    EXPECT_EQ(after.pendingError, 0);
}

TEST_F(Picker, SelectingTheRecordedItemAgainChangesNothing)
{
    Shelf shelf(0);
    EXPECT_TRUE(RunPicker(shelf.block, [&](HWND dialog) {
        // Records index 1 and its name, which makes the second selection below a repeat.
        Select(dialog, 1);
        // Overwrite the name behind the picker's back: a repeated selection must not copy it again.
        shelf.block.Edit([](host::Block &b) { std::strcpy(b.graphicName, "mine"); });
        // If the name were copied again, the marker would be replaced by the name of entry 1.
        Select(dialog, 1);
        EXPECT_STREQ(shelf.block.Read().graphicName, "mine");
        ClickButton(dialog, IDOK);
    }));
    EXPECT_EQ(shelf.block.Read().graphicIndex, 1);
}

TEST_F(Picker, DoubleClickAccepts)
{
    Shelf shelf(0);
    // The script presses no button. If the double click did not close the picker, RunPicker would
    // report a failure and cancel it.
    EXPECT_TRUE(RunPicker(shelf.block, [&](HWND dialog) { host::DoubleClick(ItemCentre(dialog, 2)); }));
    const host::Block after = shelf.block.Read();
    EXPECT_EQ(after.graphicIndex, 2);
    EXPECT_STREQ(after.graphicName, fixtures::ShelfNames[2]);
    EXPECT_EQ(after.pendingError, 0);
}

// The title bar's close box, found by asking the window what is where.
std::optional<POINT> CloseBox(HWND dialog)
{
    RECT r{};
    GetWindowRect(dialog, &r);
    // Scans the top 40 rows from the right edge leftwards, so the first hit is at the top right of
    // the close box. Two pixels left and two down moves the click off its border. The hit test is
    // answered by the window itself, so no theme metrics are needed.
    for (LONG y = r.top; y < r.top + 40; ++y)
        for (LONG x = r.right - 1; x > r.right - 80; --x)
            if (SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                return POINT{x - 2, y + 2};
    return std::nullopt;
}

// One way to leave the picker; what labels the failures of its round.
struct CancelWay {
    const char *what;
    std::function<void(HWND)> press;
};

TEST_F(Picker, CancelEscapeAndTheCloseBoxLeaveCancelledPendingThenTwoImports)
{
    const CancelWay ways[] = {
        {"Cancel button", [](HWND d) { ClickButton(d, IDCANCEL); }},
        {"Escape key", [](HWND) { host::PressKey(VK_ESCAPE); }},
        {"close box", [](HWND d) {
             // Without a close box there is nothing to click, so the picker is cancelled by
             // message to let the remaining checks run.
             const auto box = CloseBox(d);
             EXPECT_TRUE(box.has_value()) << "no close box on the title bar";
             if (box)
                 host::Click(*box);
             else
                 host::CancelAll(wt::PickerCaption);
         }},
    };
    for (const CancelWay &way : ways) {
        SCOPED_TRACE(way.what);
        // A new library and block for each round, so a pending error from one way of cancelling
        // cannot reach the next.
        Shelf shelf(1);
        EXPECT_TRUE(RunPicker(shelf.block, [&](HWND dialog) {
            // Moves the index from 1 to 3 first; without a change there would be nothing for
            // cancelling to undo.
            Select(dialog, 3);
            way.press(dialog);
        }));
        const host::Block after = shelf.block.Read();
        EXPECT_EQ(after.graphicIndex, 1) << "the index from before the pass comes back";
        EXPECT_STREQ(after.graphicName, fixtures::ShelfNames[3]) << "the name of the last selection stays";
        EXPECT_EQ(after.pendingError, 5355);

        wt::GuardedPicture first;
        // This import only delivers the pending error: the picture stays untouched, no progress
        // window is left and pendingError returns to 0. The second import, with the same block,
        // therefore runs normally.
        EXPECT_EQ(host::Import(shelf.block, first.picture), 5355);
        EXPECT_TRUE(first.Untouched());
        EXPECT_TRUE(host::OwnWindows(wt::ProgressCaption).empty());
        EXPECT_EQ(shelf.block.Read().pendingError, 0);

        wt::GuardedPicture second;
        EXPECT_EQ(host::Import(shelf.block, second.picture), 0);
        host::Metafile metafile(second.picture.metafile);
        EXPECT_NE(metafile.handle, nullptr);
    }
}

TEST_F(Picker, SystemMenuStartsWithAboutAndItsCommandsOpenTheAboutBox)
{
    Shelf shelf;
    EXPECT_TRUE(RunPicker(shelf.block, [&](HWND dialog) {
        HMENU menu = GetSystemMenu(dialog, FALSE);
        char text[64] = "";
        GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "&About...");
        // The low four bits of a WM_SYSCOMMAND value belong to the system, so an item of one's own
        // needs an identifier with those bits clear, as 0x8000 has.
        EXPECT_EQ(GetMenuItemID(menu, 0), 0x8000u);
        EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
        EXPECT_GT(GetMenuItemCount(menu), 3);

        // These values differ only in the low four bits: 0x800F with them masked off is 0x8000.
        // The 0x8010 sent after the loop is the first value outside that group and must open
        // nothing.
        for (WPARAM command : {0x8000u, 0x8001u, 0x8007u, 0x800Fu}) {
            SCOPED_TRACE(command);
            // Posted, because a send would not return until the modal About box closed, and this
            // thread is the one that has to close it.
            PostMessageA(dialog, WM_SYSCOMMAND, command, 0);
            HWND about = host::WaitForWindow(wt::AboutCaption);
            // A failed ASSERT leaves only the script. RunPicker then finds the picker still open
            // and cancels it.
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(GetWindow(about, GW_OWNER), dialog);
            EXPECT_FALSE(IsWindowEnabled(dialog)) << "the About box is modal";
            ClickButton(about, IDOK);
            EXPECT_TRUE(host::WaitForNoWindow(wt::AboutCaption));
        }
        // A modal About box would keep this call from returning until it closed.
        DWORD_PTR ignored = 0;
        EXPECT_TRUE(SendMessageTimeoutA(dialog, WM_SYSCOMMAND, 0x8010, 0, SMTO_NORMAL, host::WindowWait, &ignored));
        EXPECT_TRUE(host::OwnWindows(wt::AboutCaption).empty());
        ClickButton(dialog, IDOK);
    }));
    EXPECT_EQ(shelf.block.Read().pendingError, 0);
}

TEST_F(Picker, AboutBoxShowsItsTexts)
{
    Shelf shelf;
    EXPECT_TRUE(RunPicker(shelf.block, [&](HWND dialog) {
        PostMessageA(dialog, WM_SYSCOMMAND, 0x8000, 0);
        HWND about = host::WaitForWindow(wt::AboutCaption);
        ASSERT_NE(about, nullptr);
        std::vector<std::string> texts;
        // Walks the children in Z order, topmost first; the checks below rely on that order as
        // well as on the count of four.
        for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            texts.push_back(host::WindowText(c));
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0], "OK");
        EXPECT_EQ(texts[1], "Kelvara Graphic Import Filter");
        EXPECT_FALSE(texts[2].empty()) << "the ownership notice";
        EXPECT_EQ(texts[3], "Version: 96041800");
        host::PressKey(VK_RETURN);  // the default button
        EXPECT_TRUE(host::WaitForNoWindow(wt::AboutCaption));
        ClickButton(dialog, IDCANCEL);
    }));
}

TEST_F(Picker, OwnerIsTheHostWindowOrTheActiveOneInsteadOfTheDesktop)
{
    HWND hostWindow = CreateWindowA("STATIC", "Kelvara test host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hostWindow, nullptr);
    // The desktop round passes no usable owner, so the picker has to fall back on the active
    // window. This makes sure that there is one and that it is known.
    SetActiveWindow(hostWindow);
    ASSERT_EQ(GetActiveWindow(), hostWindow);
    // Both rounds expect the same owner: in the first it is passed in, in the second it must be
    // found in place of the desktop.
    for (HWND offered : {hostWindow, GetDesktopWindow()}) {
        SCOPED_TRACE(offered == hostWindow ? "the host's window" : "the desktop");
        Shelf shelf;
        HWND owner = nullptr;
        bool disabled = false;
        EXPECT_TRUE(RunPicker(shelf.block, [&](HWND dialog) {
            // Owner and enabled state can be read only while the picker is up, so they are saved
            // here and checked after it has closed.
            owner = GetWindow(dialog, GW_OWNER);
            disabled = !IsWindowEnabled(hostWindow);
            ClickButton(dialog, IDOK);
        }, offered));
        EXPECT_EQ(owner, hostWindow);
        EXPECT_TRUE(disabled) << "the owner is disabled while the picker runs";
        EXPECT_TRUE(IsWindowEnabled(hostWindow));
        // Makes the window active again for the next round, whatever the closing picker left
        // active.
        SetActiveWindow(hostWindow);
    }
    DestroyWindow(hostWindow);
}

TEST_F(Picker, LibraryWhoseDirectoryEndsEarlyListsWhatItReadAndPreviewsNothing)
{
    kw::Bytes bytes = fixtures::Shelf().Build();
    // Keeps 128 + 104 + 20 = 252 bytes. The third entry starts at 232 and has 20 of its 52 bytes,
    // so only two names can be listed.
    bytes.resize(128 + 52 * 2 + 20);  // entries 0 and 1, then a cut third one
    fixtures::LibraryFile file(bytes);
    BlockHandle block;
    wt::Prepare(block, file.Path(), host::ModeInteractive, 0);
    EXPECT_TRUE(RunPicker(block, [&](HWND dialog) {
        EXPECT_EQ(host::ListItems(List(dialog)), (std::vector<std::string>{fixtures::ShelfNames[0], fixtures::ShelfNames[1]}));
        EXPECT_EQ(ControlText(dialog, wt::LibraryNameControl), "");
        EXPECT_EQ(SendMessageA(List(dialog), LB_GETCURSEL, 0, 0), 0);
        PaintNow(dialog);
        const PreviewSpots spots = Spots(dialog);
        // The plain dialog background shows that the preview was skipped entirely; a graphic would
        // show its colour and an empty preview would be white.
        EXPECT_EQ(PixelAt(dialog, spots.inside), GetSysColor(COLOR_BTNFACE)) << "nothing is painted, not even white";
        ClickButton(dialog, IDOK);
    }));
    // OK without a choice leaves the prepared index 0, and the short directory leaves no error
    // pending.
    EXPECT_EQ(block.Read().graphicIndex, 0);
    EXPECT_EQ(block.Read().pendingError, 0);
}

}  // namespace
