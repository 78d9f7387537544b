#pragma once
// The modeless progress dialog of an interactive import. It comes alive only inside
// ProgressStep, the renderer's progress callback. The import opens it once the library is open
// and closes it once the library is closed.

#include <cstdint>

#include "common/errors.h"
#include "platform/win32.h"

extern HWND progressWindow;       // null when there is no dialog
extern HWND progressBar;          // null when there is no bar
extern const char *progressName;  // the name the dialog shows
extern bool cancelRequested;

// No dialog for this import yet: what a closed one leaves behind is no longer ours.
void ForgetProgressDialog();
// The dialog for graphic `name`, from the filter's module `instance`; the callback for the
// renderer, or null when there is no template or no bar.
ProgressCallback OpenProgressDialog(HINSTANCE instance, const char *name);
// Destroys the dialog opened since ForgetProgressDialog, if any.
void CloseProgressDialog();

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ProgressStep(int32_t percent);
