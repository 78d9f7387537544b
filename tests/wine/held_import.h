#pragma once
// An interactive import held still at a progress report while a second thread works on its
// dialog (see host/pause.h).

#include <functional>

#include "libraries.h"
#include "pause.h"
#include "window_wait.h"
#include "wine_test.h"

namespace wt {

// A block set for an interactive import of the long graphic, after the host's query pass.
struct LongImport {
    fixtures::LibraryFile file{fixtures::LongGraphic()};
    host::BlockHandle block;
    LongImport()
    {
        Prepare(block, file.Path(), host::ModeQuery, 1);
        EXPECT_EQ(host::Preferences(block), 0);
        block.Edit([](host::Block &b) { b.mode = host::ModeInteractive; });
    }
};

// Imports with the pause armed by `arm` (by default: the first report); `whileHeld` runs on
// a second thread while the import is held.
inline uint16_t ImportHeld(host::BlockHandle &block, GuardedPicture &out, const std::function<void(HWND)> &whileHeld,
                           const std::function<void(host::ImportPause &)> &arm = [](host::ImportPause &p) { p.Arm(); })
{
    host::ImportPause pause;
    host::Driver driver([&] {
        if (!pause.WaitHeld(2 * host::WindowWait)) {
            ADD_FAILURE() << "the import was never held at a progress report";
            return;
        }
        HWND dialog = host::WaitForWindow(ProgressCaption, 0);
        EXPECT_NE(dialog, nullptr) << "no progress dialog while the import runs";
        if (dialog)
            whileHeld(dialog);
        pause.Release();
    });
    arm(pause);
    const uint16_t result = host::Import(block, out.picture);
    EXPECT_TRUE(driver.Join());
    return result;
}

}  // namespace wt
