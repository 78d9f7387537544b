// The picker driven headless through the preference pass: what it shows, what the user's
// choices leave in the block, its system menu and About box.
#include <gtest/gtest.h>

#include <functional>

#include "host_fixture.h"
#include "picker_driver.h"
#include "ui/picker.h"

namespace {

// Opens the picker dialog without a screen and plays its user from a driver callback, then checks
// the preference block that the pass leaves behind. The fixture owns the library file, the block
// and the two platform hooks; the driver runs while the dialog is open, and the paint observer
// stores the records of each surface. Tests read list contents inside the callback and the final
// block after it. Some tests bypass RunPicker to install a driver of their own or to run the
// dialog procedure directly.
constexpr int16_t EarlierIndex = 2;

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        block.SetPath(file.Path());
        block.SetIndex(EarlierIndex);
        // The observer captures this, so it must not outlive the fixture; TearDown removes it
        // together with the driver.
        PlatformSetPaintObserver([this](HWND, const std::vector<uint8_t> &bits) { paints.push_back(Records(bits)); });
    }
    void TearDown() override
    {
        PlatformSetDialogDriver(nullptr);
        PlatformSetPaintObserver(nullptr);
    }

    // Runs the pass with `user` playing the picker; pickers opened inside it (none expected)
    // are cancelled.
    PreferenceBlock RunPicker(std::function<void(HWND)> user)
    {
        // The driver stays installed after RunPicker returns, until it is replaced or TearDown
        // clears it. That is why user is captured by value.
        PlatformSetDialogDriver([this, user](HWND dialog) {
            // Dialogs are told apart by caption. One that is not the picker, such as the About
            // box, has its caption stored in others and is closed with OK without reaching user.
            if (TextOf(dialog) != "Insert New Graphic") {
                others.push_back(TextOf(dialog));
                UserPresses(dialog, IDOK);
                return;
            }
            picker = dialog;
            user(dialog);
        });
        // The pass is expected to return 0 even when the user cancels; a cancel shows up only in
        // the pendingError of the block returned below.
        EXPECT_EQ(block.Preferences(), 0);
        return block.Read();
    }

    // Members are initialised in the order they are declared, and file is built from lib, so lib
    // has to come first.
    kw::Library lib = FiveGraphics();
    kw::TempFile file{lib.Build()};
    HostBlock block;
    HWND picker = nullptr;
    std::vector<std::string> others;              // captions of the dialogs opened from the picker
    std::vector<std::vector<MetaRecord>> paints;  // what each released surface received
};

TEST_F(Picker, OpensWithTheLibrarysNamesInDirectoryOrder)
{
    std::vector<std::string> items;
    std::vector<LRESULT> offsets;
    std::string libraryName;
    LRESULT selection = 0;
    int16_t indexWhileOpen = 0;
    // List and captions are copied out while the dialog is open, because the window no longer
    // exists once RunPicker returns.
    const PreferenceBlock b = RunPicker([&](HWND dialog) {
        const HWND list = GetDlgItem(dialog, IDC_GRAPHIC_LIST);
        for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            char text[64];
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
            offsets.push_back(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        }
        libraryName = TextOf(GetDlgItem(dialog, IDC_LIBRARY_NAME));
        selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // The pass starts with index 2, yet the block reads -1 while the picker is open. OK
        // without a selection brings the 2 back.
        indexWhileOpen = block.Read().graphicIndex;
        UserPresses(dialog, IDOK);
    });
    ASSERT_EQ(items.size(), 5u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i], "Graphic " + std::to_string(i));
        // The item data of each entry is the offset of that graphic's record in the library file,
        // not its position in the list.
        EXPECT_EQ(offsets[i], lib.RecordOffset(i));
    }
    EXPECT_EQ(libraryName, "Five of a kind");
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(indexWhileOpen, -1);
    EXPECT_TRUE(paints.empty());  // the highlighted item is neither recorded nor drawn by itself
    EXPECT_EQ(b.graphicIndex, EarlierIndex);
    EXPECT_EQ(b.pendingError, 0);
    EXPECT_FALSE(IsWindow(picker));
}

// How each way of ending the picker leaves the block.
TEST_F(Picker, EndingsLeaveIndexNameAndPendingError)
{
    // The name is written as soon as an item is selected and a cancel does not undo it: after
    // selecting 3 and cancelling, the index is 2 again but the name is still "Graphic 3". The last
    // row differs from the first in that item 0 is really selected, so the index becomes 0 instead
    // of staying 2.
    const struct {
        const char *name;
        std::function<void(HWND)> user;
        int16_t index;
        const char *graphicName;
        FilterError pending;
    } rows[] = {
        {"OK at once", [](HWND d) { UserPresses(d, IDOK); }, EarlierIndex, "", 0},
        {"select 3, OK", [](HWND d) { UserSelects(d, 3); UserPresses(d, IDOK); }, 3, "Graphic 3", 0},
        {"select 3, Cancel", [](HWND d) { UserSelects(d, 3); UserPresses(d, IDCANCEL); }, EarlierIndex, "Graphic 3",
         Cancelled},
        {"double click on 4", [](HWND d) { UserDoubleClicks(d, 4); }, 4, "Graphic 4", 0},
        {"select 1, Escape", [](HWND d) { UserSelects(d, 1); UserTypes(d, VK_ESCAPE); }, EarlierIndex, "Graphic 1",
         Cancelled},
        {"select 1, Return", [](HWND d) { UserSelects(d, 1); UserTypes(d, VK_RETURN); }, 1, "Graphic 1", 0},
        {"close box", [](HWND d) { SendMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, EarlierIndex, "", Cancelled},
        {"select 0, OK", [](HWND d) { UserSelects(d, 0); UserPresses(d, IDOK); }, 0, "Graphic 0", 0},
    };
    for (const auto &row : rows) {
        // The rows share one block, so each starts from the same state; otherwise a name or error
        // left by the row before could satisfy the checks.
        block.Edit([](PreferenceBlock &b) {
            b.graphicIndex = EarlierIndex;
            b.graphicName[0] = '\0';
            b.pendingError = 0;
        });
        const PreferenceBlock b = RunPicker(row.user);
        EXPECT_EQ(b.graphicIndex, row.index) << row.name;
        EXPECT_STREQ(b.graphicName, row.graphicName) << row.name;
        EXPECT_EQ(b.pendingError, row.pending) << row.name;
    }
}

TEST_F(Picker, SelectionChangeRecordsAndRepaintsOnlyWhenItChanges)
{
    RunPicker([&](HWND dialog) {
        UserSelects(dialog, 3);
        EXPECT_EQ(block.Read().graphicIndex, 3);
        EXPECT_STREQ(block.Read().graphicName, "Graphic 3");
        ASSERT_EQ(paints.size(), 1u);
        EXPECT_FALSE(paints[0].empty());

        // The marker text shows whether the name is written again: if the second selection of item
        // 3 recorded anything, "unchanged" would be overwritten.
        block.Edit([](PreferenceBlock &b) { std::strcpy(b.graphicName, "unchanged"); });
        UserSelects(dialog, 3);  // the same item again
        EXPECT_EQ(paints.size(), 1u);
        EXPECT_STREQ(block.Read().graphicName, "unchanged");
        UserPresses(dialog, IDOK);
    });
}

// Each paint draws the item the list points at; a selection draws exactly what a paint of it does.
TEST_F(Picker, PaintShowsTheFirstItemUntilAnotherIsSelected)
{
    RunPicker([&](HWND dialog) {
        SendMessageA(dialog, WM_PAINT, 0, 0);
        UserSelects(dialog, 4);
        SendMessageA(dialog, WM_PAINT, 0, 0);
        UserPresses(dialog, IDOK);
    });
    // One surface comes from the first WM_PAINT, one from the selection itself and one from the
    // second WM_PAINT, in that order.
    ASSERT_EQ(paints.size(), 3u);
    EXPECT_FALSE(paints[0].empty());
    EXPECT_EQ(paints[1].size(), paints[2].size());
    EXPECT_NE(paints[0].size(), 0u);
    auto same = [](const std::vector<MetaRecord> &a, const std::vector<MetaRecord> &b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].function != b[i].function || a[i].params != b[i].params)
                return false;
        return true;
    };
    EXPECT_TRUE(same(paints[1], paints[2]));
    EXPECT_FALSE(same(paints[0], paints[1]));
}

// The picker run by itself on a block whose library fails it: the pass would not get this
// far with most of these files, but the picker reads the library afresh.
TEST_F(Picker, LibraryThatFailsTheListShowsWhatWasReadAndPaintsNoPreview)
{
    // The cut leaves the header, two whole directory entries and 10 bytes more, which is why the
    // row below expects two items.
    kw::TempFile directoryEndsEarly([&] {
        kw::Bytes bytes = lib.Build();
        bytes.resize(kw::HeaderSize + 2 * kw::EntrySize + 10);
        return bytes;
    }());
    kw::TempFile empty(kw::Library("KQA", "Empty").Build());
    kw::TempFile notALibrary(kw::Bytes(300, 'x'));
    const struct {
        const char *name;
        std::string path;
        LRESULT items;
        LRESULT selection;
        const char *libraryName;
        bool painted;  // an empty library still paints the white area
    } rows[] = {
        {"missing file", "/nonexistent/library.kqlib", 0, LB_ERR, "", false},
        {"not a library", notALibrary.Path(), 0, LB_ERR, "", false},
        {"directory ends early", directoryEndsEarly.Path(), 2, 0, "", false},
        {"no graphics", empty.Path(), 0, LB_ERR, "Empty", true},
    };
    for (const auto &row : rows) {
        PreferenceBlock b{};
        lstrcpynA(b.libraryPath, row.path.c_str(), sizeof b.libraryPath);
        b.graphicIndex = -1;
        b.instance = HandleBits(PlatformFilterModule());
        // The dialog is run directly with an init parameter of 0, so the picker gets its block
        // through activeBlock, which must be set before the dialog opens.
        activeBlock = &b;
        paints.clear();
        // No row expects -2 or "?", so a driver that never ran cannot pass for a correct result.
        LRESULT items = -2, selection = -2;
        std::string libraryName = "?";
        PlatformSetDialogDriver([&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, IDC_GRAPHIC_LIST);
            items = SendMessageA(list, LB_GETCOUNT, 0, 0);
            selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
            libraryName = TextOf(GetDlgItem(dialog, IDC_LIBRARY_NAME));
            SendMessageA(dialog, WM_PAINT, 0, 0);
            UserPresses(dialog, IDOK);
        });
        EXPECT_EQ(DialogBoxParamA(PlatformFilterModule(), MAKEINTRESOURCEA(PickerDialog), nullptr, PickerProc, 0), IDOK)
            << row.name;
        EXPECT_EQ(items, row.items) << row.name;
        EXPECT_EQ(selection, row.selection) << row.name;
        EXPECT_EQ(libraryName, row.libraryName) << row.name;
        // Every row gives exactly one surface for the one WM_PAINT; where the library could not be
        // read it holds no records.
        ASSERT_EQ(paints.size(), 1u) << row.name;
        EXPECT_EQ(!paints[0].empty(), row.painted) << row.name;
        EXPECT_EQ(b.graphicIndex, -1) << row.name;
    }
}

TEST_F(Picker, SystemMenuStartsWithAboutAndOpensItForItsSixteenIds)
{
    std::vector<std::string> menu;
    std::vector<UINT> ids;
    RunPicker([&](HWND dialog) {
        const HMENU system = GetSystemMenu(dialog, FALSE);
        for (int i = 0; i < GetMenuItemCount(system); ++i) {
            char text[64] = "";
            GetMenuStringA(system, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            menu.push_back(text);
            ids.push_back(GetMenuItemID(system, i));
        }
        // The sweep goes one id beyond each end of the range: 0x7FFF and 0x8010 must open nothing,
        // the 16 ids between them one box each. Windows uses the low four bits of a WM_SYSCOMMAND
        // id itself, so a menu item has to answer to all 16 values.
        for (UINT command = 0x7FFF; command <= 0x8010; ++command) {
            // The About box opens inside the SendMessageA call and enters the driver a second
            // time, so others has already grown when the call returns.
            const size_t before = others.size();
            SendMessageA(dialog, WM_SYSCOMMAND, command, 0);
            EXPECT_EQ(others.size() - before, command >= 0x8000 && command <= 0x800F ? 1u : 0u) << std::hex << command;
        }
        UserPresses(dialog, IDOK);
    });
    ASSERT_GE(menu.size(), 3u);
    EXPECT_EQ(menu[0], "&About...");
    EXPECT_EQ(ids[0], 0x8000u);
    EXPECT_EQ(ids[1], 0u);  // the separator
    EXPECT_EQ(menu[1], "");
    EXPECT_EQ(menu.size(), 5u);  // then the two standard items and their separator
    ASSERT_FALSE(others.empty());
    EXPECT_EQ(others[0], "About Kelvara Graphic Import Filter");
}

TEST_F(Picker, NoPickerNoError)
{
    PlatformSetDialogDriver(nullptr);  // the dialog cannot be shown at all
    block.Edit([](PreferenceBlock &b) { b.pendingError = 0; });
    EXPECT_EQ(block.Preferences(), 0);
    const PreferenceBlock b = block.Read();
    EXPECT_EQ(b.graphicIndex, EarlierIndex);
    EXPECT_EQ(b.pendingError, 0);
    // The shape code is expected to be 1 although no dialog ran, against 0 for the unknown kind in
    // the next test.
    EXPECT_EQ(b.shapeCode, 1);
}

TEST_F(Picker, UnknownKindRunsNoPicker)
{
    kw::TempFile unknown(FiveGraphics("KQD").Build());
    block.SetPath(unknown.Path());
    // If a picker did open, this callback would cancel it and picker would be set, so the checks
    // below would notice.
    const PreferenceBlock b = RunPicker([](HWND dialog) { UserPresses(dialog, IDCANCEL); });
    EXPECT_FALSE(picker);
    EXPECT_EQ(b.shapeCode, 0);
    EXPECT_EQ(b.pendingError, 0);
}

TEST_F(Picker, DesktopOwnerGivesWayToTheActiveWindow)
{
    HWND owner = nullptr;
    auto ownerOf = [&](HWND dialog) {
        owner = GetWindow(dialog, GW_OWNER);
        UserPresses(dialog, IDOK);
    };
    RunPicker(ownerOf);
    EXPECT_FALSE(owner);  // the host offered none

    block.Edit([](PreferenceBlock &) {});
    // RunPicker passes no owner window, so the driver is installed by hand and Preferences is
    // called with the desktop. With no active window the desktop remains the owner.
    PlatformSetDialogDriver([&](HWND dialog) { ownerOf(dialog); });
    EXPECT_EQ(block.Preferences(GetDesktopWindow()), 0);
    EXPECT_EQ(owner, GetDesktopWindow());

    // This modeless dialog, whose procedure handles nothing, serves only as an active window. It
    // has to be shown first, and the assertion confirms that it is active before the pass runs.
    const HWND active = CreateDialogParamA(PlatformFilterModule(), MAKEINTRESOURCEA(AboutDialog), nullptr,
                                           [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ShowWindow(active, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(block.Preferences(GetDesktopWindow()), 0);
    EXPECT_EQ(owner, active);
    DestroyWindow(active);
}

TEST_F(Picker, CancelledPickerThenTwoImports)
{
    block.SetIndex(1);
    RunPicker([](HWND dialog) {
        UserSelects(dialog, 3);
        UserPresses(dialog, IDCANCEL);
    });
    block.SetMode(0);
    PictureInfo picture = UntouchedPicture();
    // The cancel is delivered once: the first import returns it and leaves the picture untouched,
    // and the second goes through.
    EXPECT_EQ(block.Import(picture), Cancelled);
    EXPECT_TRUE(SameBytes(picture, UntouchedPicture()));
    ASSERT_EQ(block.Import(picture), 0);
    const std::vector<uint8_t> imported = TakeMetafile(picture);

    HostBlock direct;  // graphic 1 imported on a block that never saw a picker
    direct.SetPath(file.Path());
    direct.SetIndex(1);
    direct.SetMode(0);
    PictureInfo other = UntouchedPicture();
    ASSERT_EQ(direct.Import(other), 0);
    // Equal bytes show that the import used index 1, and that the cancelled choice of 3 left no
    // trace in the picture.
    EXPECT_EQ(imported, TakeMetafile(other));
}

}  // namespace
