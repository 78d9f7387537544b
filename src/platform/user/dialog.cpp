// Dialogs from templates on the Linux stand-in: creation, the modal run (headless, through the
// thread's driver), EndDialog, and the dialog manager's default processing.
#include <cstring>
#include <strings.h>

#include "platform/hooks/failure_injection.h"
#include "platform/hooks/dialog_hooks.h"
#include "platform/kernel/thread_state.h"
#include "platform/user/resources.h"
#include "platform/user/window.h"

namespace {

// Null when the thread's state cannot be made; a driver that was never set tests false, so a
// caller checks the pointer first and then the value.
PlatformDialogDriver *Driver() noexcept { return ThreadState<PlatformDialogDriver>::Find(); }

constexpr LONG ScreenWidth = 1024;
constexpr LONG ScreenHeight = 768;

// Letter case does not matter, and a name not listed here becomes a Static, so a control of
// another class still gets a window.
WindowClass ClassOfName(const char *name)
{
    if (strcasecmp(name, "ListBox") == 0)
        return WindowClass::ListBox;
    if (strcasecmp(name, "Button") == 0)
        return WindowClass::Button;
    if (strcasecmp(name, "msctls_progress32") == 0)
        return WindowClass::ProgressBar;
    return WindowClass::Static;
}

HWND CreateControl(HWND dialog, const ControlTemplate &control)
{
    // The id is cut to 16 bits, so -1 is kept as 65535.
    WindowFrame frame{dialog, nullptr, static_cast<WORD>(control.id), control.style, control.text,
                      DialogUnitsToPixels(control.place), (control.style & WS_VISIBLE) != 0};
    const WindowClass windowClass = ClassOfName(control.windowClass);
    if (windowClass == WindowClass::ListBox) {
        const HWND box = PlatformCreateListBox();
        // PlatformCreateListBox takes no frame, so it is filled in through the table afterwards.
        Windows().With(box.bits, [&](PlatformWindow *w) {
            if (w)
                w->frame = std::move(frame);
        });
        return box;
    }
    auto window = std::make_unique<PlatformWindow>();
    window->windowClass = windowClass;
    window->frame = std::move(frame);
    return PlatformCreateWindow(std::move(window));
}

// A dialog template gives the client area; a centred dialog sits in the middle of the screen.
RECT DialogRect(const DialogTemplate &t)
{
    RECT rect = DialogUnitsToPixels(t.place);
    if (t.style & DS_CENTER) {
        const LONG width = rect.right - rect.left;
        const LONG height = rect.bottom - rect.top;
        // The template's position is dropped and its size kept: 300 by 200 pixels gives left (1024
        // - 300) / 2 = 362 and top (768 - 200) / 2 = 284, so right 662 and bottom 484.
        rect = {(ScreenWidth - width) / 2, (ScreenHeight - height) / 2, 0, 0};
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    return rect;
}

// The dialog enters the table first because its controls need its handle as their parent. It
// starts hidden and is shown here only with WS_VISIBLE, after WM_INITDIALOG has been handled.
HWND CreateDialogWindow(const DialogTemplate &t, HWND owner, DLGPROC proc, LPARAM param)
{
    auto window = std::make_unique<PlatformWindow>();
    window->windowClass = WindowClass::Dialog;
    window->frame = WindowFrame{nullptr, owner, 0, t.style, t.caption, DialogRect(t), false};
    window->dialog.proc = proc;
    window->dialog.hasSystemMenu = (t.style & WS_SYSMENU) != 0;
    const HWND dialog = PlatformCreateWindow(std::move(window));
    if (!dialog)
        return nullptr;

    // Like the real call, one that runs out of memory half-way fails and leaves no window behind.
    std::vector<HWND> controls;
    HWND focus = nullptr;
    try {
        // Reserved up front so that push_back cannot throw once CreateControl has returned a
        // handle; the catch block would not know that window and would leave it behind.
        controls.reserve(t.controls.size());
        for (const ControlTemplate &control : t.controls) {
            controls.push_back(CreateControl(dialog, control));
            if (!focus && (control.style & WS_TABSTOP))
                focus = controls.back();
        }
        // From here the dialog holds the handles and the local list is empty, so after a later
        // bad_alloc it is DestroyWindow that takes the controls away.
        Windows().With(dialog.bits, [&](PlatformWindow *w) { w->dialog.controls = std::move(controls); });
        SetSystemMenuToStandard(dialog);
        // wParam carries the first control with WS_TABSTOP, or null; the procedure's answer is not
        // used.
        SendMessageA(dialog, WM_INITDIALOG, focus.bits, param);
    } catch (const std::bad_alloc &) {
        for (const HWND control : controls)
            Windows().Remove(control.bits);
        DestroyWindow(dialog);
        return nullptr;
    }
    if (t.style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

// The result of an ended dialog; -1 when it has not ended or is gone.
bool Ended(HWND dialog, INT_PTR &result)
{
    // On false, result is left as it was, so a caller's own -1 stands.
    return Windows().With(dialog.bits, [&](PlatformWindow *w) {
        if (!w || w->windowClass != WindowClass::Dialog || !w->dialog.ended)
            return false;
        result = w->dialog.result;
        return true;
    });
}

// What the dialog manager does with a message its procedure left alone: the close box and
// WM_CLOSE become a press of Cancel.
void DefaultProcessing(HWND dialog, UINT message, WPARAM wParam)
{
    // The low four bits of a WM_SYSCOMMAND wParam belong to the system, so they are masked off:
    // 0xF063 counts as SC_CLOSE, 0xF060. WM_CLOSE is sent rather than Cancel directly, so the
    // procedure can still handle it; if it does not, the message comes back here and becomes the
    // WM_COMMAND.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        SendMessageA(dialog, WM_CLOSE, 0, 0);
    else if (message == WM_CLOSE)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     static_cast<LPARAM>(FindDlgItem(dialog, IDCANCEL).bits));
}

}  // namespace

void PlatformSetDialogDriver(PlatformDialogDriver newDriver) { ThreadState<PlatformDialogDriver>::Get() = std::move(newDriver); }

LRESULT DialogManagerMessage(HWND handle, PlatformWindow &window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (window.windowClass) {
    case WindowClass::Dialog: {
        const DLGPROC proc = window.dialog.proc;  // `window` may be gone once it has run
        const INT_PTR handled = proc ? proc(handle, message, wParam, lParam) : FALSE;
        // FALSE from WM_INITDIALOG is an answer about the focus, not a sign that the message was
        // left alone.
        if (!handled && message != WM_INITDIALOG)
            DefaultProcessing(handle, message, wParam);
        return handled;
    }
    case WindowClass::Button:
        if (message == BM_CLICK)
            SendMessageA(window.frame.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(window.frame.id), BN_CLICKED),
                         static_cast<LPARAM>(handle.bits));
        return 0;
    case WindowClass::ProgressBar:
        return ProgressBarMessage(handle, window.bar, message, wParam);
    default:
        return 0;
    }
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    const DialogTemplate *t = FindDialogTemplate(instance, templateName);
    const PlatformDialogDriver *driver = Driver();
    // PlatformCallFails is asked only when there is a template and a driver to run;
    // CreateDialogParamA asks it even without a template.
    if (!t || !driver || !*driver || PlatformCallFails(CallDialogBoxParam))
        return -1;
    const PlatformDialogDriver drive = *driver;  // the driver may replace itself while it runs
    const HWND dialog = CreateDialogWindow(*t, owner, proc, param);
    if (!dialog)
        return -1;
    ShowWindow(dialog, SW_SHOW);

    INT_PTR result = -1;
    // The procedure may already have called EndDialog during WM_INITDIALOG; then the driver does
    // not run.
    if (!Ended(dialog, result))
        drive(dialog);
    MSG message;
    // Works off what the driver left in the queue, for all of the thread's windows. PeekMessageA
    // does not wait, so a queue that runs dry before EndDialog stops the loop and the answer is
    // -1.
    while (!Ended(dialog, result) && IsWindow(dialog) && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessageA(dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (!Ended(dialog, result))
        result = -1;
    // Only now, as the result is kept with the window and has to be read before it goes.
    DestroyWindow(dialog);
    return result;
}

// The modeless form: no driver and no message loop run here, so the caller handles the messages
// and destroys the window.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    const DialogTemplate *t = FindDialogTemplate(instance, templateName);
    if (PlatformCallFails(CallCreateDialogParam))
        return nullptr;
    return t ? CreateDialogWindow(*t, owner, proc, param) : nullptr;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    return Windows().With(dialog.bits, [&](PlatformWindow *w) -> BOOL {
        if (!w || w->windowClass != WindowClass::Dialog)
            return FALSE;
        // Only a mark: the window stays, so a procedure can call this in the middle of a message,
        // and DialogBoxParamA destroys the dialog later. A second call before that replaces the
        // result.
        w->dialog.ended = true;
        w->dialog.result = result;
        return TRUE;
    });
}

// Has to run while the handle is still in the table, because the owner and the controls are read
// from there.
void DialogManagerDestroying(HWND handle)
{
    std::vector<HWND> controls;
    HWND owner = nullptr;
    Windows().With(handle.bits, [&](PlatformWindow *w) {
        if (!w)
            return;
        owner = w->frame.owner;
        if (w->windowClass == WindowClass::Dialog)
            controls = std::move(w->dialog.controls);  // taken, not copied: destroying allocates nothing
    });
    // Removed after With has returned, so the table does not change while w points into it.
    for (const HWND control : controls)
        Windows().Remove(control.bits);
    // An owner that is already gone is not made active; the thread then has no active window.
    if (HWND *active = ActiveWindow(); active && *active == handle)
        *active = IsWindow(owner) ? owner : HWND(nullptr);
}
