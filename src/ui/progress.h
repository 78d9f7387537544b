#pragma once
// The modeless progress dialog of an interactive import. It comes alive only inside
// ProgressStep, the renderer's progress callback.

#include <cstdint>

#include "common/errors.h"
#include "platform/win32.h"

extern HWND progressWindow;       // null when there is no dialog
extern HWND progressBar;          // null when there is no bar
extern const char *progressName;  // the name the dialog shows
extern bool cancelRequested;

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ProgressStep(int32_t percent);
