// Screenshots of the two dialogs for people to look at: the picker with a graphic previewed,
// and the progress dialog half-way through an import. Written as PNG files to the directory
// named by KELVARA_SCREENSHOTS (the temporary directory when it is not set).
#include "held_import.h"  // windows.h first, for commctrl.h

#include <commctrl.h>

#include "input.h"
#include "screenshot.h"

namespace {

class Screenshot : public wt::FilterTest {};

std::string ShotPath(const char *leaf)
{
    std::string dir = host::DirectoryFromEnvironment("KELVARA_SCREENSHOTS");
    if (dir.empty()) {
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        dir = temp;
    }
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir + leaf;
}

TEST_F(Screenshot, PickerWithAPreview)
{
    fixtures::LibraryFile file(fixtures::Showcase());
    host::BlockHandle block;
    wt::Prepare(block, file.Path(), host::ModeInteractive, 0);
    bool saved = false;
    host::Driver driver([&] {
        HWND dialog = host::WaitForWindow(wt::PickerCaption);
        if (!dialog) {
            ADD_FAILURE() << "no picker";
            return;
        }
        HWND list = GetDlgItem(dialog, wt::ListControl);
        RECT item{};
        SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        host::Click(host::CentreOf(list, item));
        EXPECT_TRUE(host::WaitUntil([&] { return block.Read().graphicIndex == 1; }));
        // Everything painted, the preview included, before the picture is taken.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        saved = host::SaveScreenshot(dialog, ShotPath("picker.png"));
        host::Click(host::CentreOf(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(host::Preferences(block), 0);
    EXPECT_TRUE(driver.Join());
    EXPECT_TRUE(saved);
    EXPECT_EQ(block.Read().graphicIndex, 1);
}

TEST_F(Screenshot, ProgressDialogHalfWay)
{
    wt::LongImport job;
    wt::GuardedPicture out;
    bool saved = false;
    LRESULT position = 0;
    const uint16_t result = wt::ImportHeld(job.block, out, [&](HWND dialog) {
        position = SendMessageA(GetDlgItem(dialog, wt::BarControl), PBM_GETPOS, 0, 0);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        saved = host::SaveScreenshot(dialog, ShotPath("progress.png"));
    }, [](host::ImportPause &pause) {
        pause.ArmWhen([] {
            HWND dialog = host::WaitForWindow(wt::ProgressCaption, 0);
            return dialog && SendMessageA(GetDlgItem(dialog, wt::BarControl), PBM_GETPOS, 0, 0) >= 50;
        });
    });
    EXPECT_EQ(result, 0);
    host::Metafile metafile(out.picture.metafile);
    EXPECT_TRUE(saved);
    EXPECT_GE(position, 50);
    EXPECT_LT(position, 100);
}

}  // namespace
