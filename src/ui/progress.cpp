// The progress dialog: opened and closed around an import, ProgressProc keeps the Cancel flag,
// ProgressStep moves the bar, lets the thread's windows run and turns a Cancel into the
// Cancelled error.
#include "res/resource.h"
#include "ui/progress.h"

HWND progressWindow = nullptr;
HWND progressBar = nullptr;
const char *progressName = "";
bool cancelRequested = false;

void ForgetProgressDialog() { progressWindow = nullptr; }

// Without the dialog's template or its bar the import runs without progress and cancelling.
ProgressCallback OpenProgressDialog(HINSTANCE instance, const char *name)
{
    progressBar = nullptr;
    progressName = name;
    progressWindow = CreateDialogParamA(instance, MAKEINTRESOURCEA(ProgressDialog), nullptr, ProgressProc, 0);
    if (!progressWindow)
        return nullptr;
    progressBar = GetDlgItem(progressWindow, IDC_PROGRESS_BAR);
    ShowWindow(progressWindow, SW_SHOW);
    return progressBar ? ProgressStep : nullptr;
}

void CloseProgressDialog()
{
    if (progressWindow)
        DestroyWindow(progressWindow);
}

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, IDC_GRAPHIC_NAME, progressName);
        cancelRequested = false;
        return 1;  // the dialog manager gives the focus to Cancel, the only tab stop
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
        cancelRequested = true;
    return 0;
}

// Every queued message of the thread is handled before the flag is tested, so a Cancel that is
// waiting in the queue stops the import at this very report.
void ProgressStep(int32_t percent)
{
    SendMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessageA(progressWindow, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (cancelRequested)
        throw FilterError{Cancelled};
}
