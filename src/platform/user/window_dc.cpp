// GetDC and BeginPaint on the Linux stand-in: each gives a fresh recording window surface,
// whose drawing goes to the paint observer when the surface is released.
#include "platform/hooks/dialog_hooks.h"
#include "platform/gdi/window_surface.h"
#include "platform/kernel/thread_state.h"
#include "platform/user/window.h"

namespace {

PlatformPaintObserver *PaintObserver() noexcept { return ThreadState<PlatformPaintObserver>::Find(); }

HDC SurfaceFor(HWND window) { return IsWindow(window) ? PlatformCreateWindowSurface() : HDC(nullptr); }

BOOL Release(HWND window, HDC dc)
{
    const PlatformPaintObserver *observer = PaintObserver();
    if (observer && *observer) {
        const std::vector<uint8_t> bits = PlatformSurfaceBits(dc);
        if (!bits.empty())
            (*observer)(window, bits);
    }
    return PlatformDestroyWindowSurface(dc);
}

}  // namespace

void PlatformSetPaintObserver(PlatformPaintObserver observer)
{
    ThreadState<PlatformPaintObserver>::Get() = std::move(observer);
}

HDC GetDC(HWND window) { return SurfaceFor(window); }

int ReleaseDC(HWND window, HDC dc) { return Release(window, dc); }

// The whole client area is to be painted.
HDC BeginPaint(HWND window, PAINTSTRUCT *paint)
{
    *paint = PAINTSTRUCT{};
    GetClientRect(window, &paint->rcPaint);
    paint->hdc = SurfaceFor(window);
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *paint) { return Release(window, paint->hdc); }
