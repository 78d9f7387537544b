// The progress-bar control of the Linux stand-in, and the observer that presents it.
#include <atomic>

#include "platform/hooks/dialog_hooks.h"
#include "platform/user/window.h"

namespace {

std::atomic<PlatformProgressObserver> progressObserver{nullptr};

}  // namespace

void PlatformSetProgressObserver(PlatformProgressObserver observer) { progressObserver = observer; }

// The bar's range is the control's default, 0 to 100; positions outside it show as its ends.
LRESULT ProgressBarMessage(HWND bar, ProgressBarState &state, UINT message, WPARAM wParam)
{
    if (message == PBM_GETPOS)
        return state.position;
    if (message != PBM_SETPOS)
        return 0;
    const int32_t previous = state.position;
    const auto asked = static_cast<int32_t>(static_cast<uint32_t>(wParam));
    state.position = asked < 0 ? 0 : asked > 100 ? 100 : asked;
    if (const PlatformProgressObserver observer = progressObserver)
        observer(bar, state.position);
    return previous;
}
