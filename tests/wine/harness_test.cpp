// The ground the other tests stand on: a display of our own, windows found by caption from a
// second thread, and screenshots of what the screen shows.
#include <gtest/gtest.h>
#include <windows.h>

#include "screenshot.h"
#include "window_wait.h"

namespace {

constexpr const char *Caption = "Kelvara harness window";

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // WM_CLOSE falls through to DefWindowProcA, which destroys the window; the WM_DESTROY that
    // follows queues the quit message PumpUntilQuit waits for.
    if (m == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(w, m, wp, lp);
}

HWND MakeWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "KelvaraHarness";
    // When both tests run in one process the second registration fails because the class exists;
    // the result is ignored, as CreateWindowA can use the class already there.
    RegisterClassA(&wc);
    HWND w = CreateWindowA("KelvaraHarness", Caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                           nullptr, nullptr, wc.hInstance, nullptr);
    return w;
}

// Runs the thread's message loop until the quit message or the deadline.
bool PumpUntilQuit(DWORD ms)
{
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps round to
    // zero.
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Sleeps until input arrives, but for 50 ms at most, so the deadline is still checked when
        // no message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

TEST(Harness, DisplayIsOursAndWindowsAreFoundByCaption)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);

    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    HWND seen = nullptr;
    host::Driver driver([&] {
        seen = host::WaitForWindow(Caption);
        // Only the thread that made a window can destroy it, so the second thread posts WM_CLOSE
        // and leaves the rest to the loop below.
        if (seen)
            PostMessageA(seen, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(PumpUntilQuit(host::WindowWait));
    EXPECT_TRUE(driver.Join());
    EXPECT_EQ(seen, window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(host::OwnWindows(Caption).empty());
}

TEST(Harness, ScreenshotShowsTheWindow)
{
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    // No message loop has run yet, so this makes the window paint before the screenshot.
    UpdateWindow(window);
    char dir[MAX_PATH] = "";
    GetTempPathA(sizeof dir, dir);
    const std::string path = std::string(dir) + "kelvara-harness.png";
    EXPECT_TRUE(host::SaveScreenshot(window, path));

    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char magic[8] = {};
    DWORD got = 0;
    ReadFile(f, magic, sizeof magic, &got, nullptr);
    CloseHandle(f);
    DeleteFileA(path.c_str());
    EXPECT_EQ(std::string(magic, got), std::string("\x89PNG\r\n\x1a\n", 8));

    DestroyWindow(window);
    // DestroyWindow has left a quit message in the queue; taking it out here keeps it from ending
    // a later test's loop on this thread.
    PumpUntilQuit(1000);
}

}  // namespace
