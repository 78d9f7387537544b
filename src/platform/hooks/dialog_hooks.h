#pragma once
// Linux only: how the filter's dialogs are presented without a window system, and the hooks
// that drive and watch them.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win32.h"

// The filter's own module handle. Dialog templates and strings are found with it only; a null
// module (or any other) finds none, as on Windows, where they live in the filter's DLL.
HINSTANCE PlatformFilterModule();

// Modal dialogs run headless. DialogBoxParamA builds the dialog from its template, sends
// WM_INITDIALOG, shows it and calls the driver with it; the driver plays the user, sending or
// posting messages (a nested modal dialog, such as the About box, calls the driver again with
// its own window). When the driver returns, the messages it posted are dispatched; a dialog
// that has still not ended then ends with -1. Without a driver DialogBoxParamA creates nothing
// and returns -1. The driver belongs to the calling thread; an empty one removes it.
using PlatformDialogDriver = std::function<void(HWND dialog)>;
void PlatformSetDialogDriver(PlatformDialogDriver driver);

// Called each time a progress bar's position is set (PBM_SETPOS), with the position the bar now
// shows (clamped to its range 0 to 100). Null removes it.
using PlatformProgressObserver = void (*)(HWND bar, int32_t position);
void PlatformSetProgressObserver(PlatformProgressObserver observer);

// While on, SIGINT does not end the process: the next PeekMessageA turns it into a press of
// Cancel (WM_COMMAND IDCANCEL) for the active window, a modeless dialog such as the progress
// dialog. Off restores the previous handling.
void PlatformCatchInterrupts(bool on);

// Window surfaces record what is drawn on them (platform/gdi/window_surface.h). GetDC and BeginPaint give
// a fresh one; ReleaseDC and EndPaint hand its bits to the thread's paint observer, if any,
// and destroy it. An empty observer removes it.
using PlatformPaintObserver = std::function<void(HWND window, const std::vector<uint8_t> &bits)>;
void PlatformSetPaintObserver(PlatformPaintObserver observer);
