/*
 * Gives Linux builds the Win32 user types, constants and prototypes under their Windows names and
 * values. A message takes one of two paths. SendMessageA runs the window's class procedure at once
 * and returns its result; PostMessageA queues a MSG that PeekMessageA later copies out and
 * IsDialogMessageA or DispatchMessageA passes on to SendMessageA. Surfaces come in pairs: GetDC
 * with ReleaseDC, BeginPaint with EndPaint.
 */
#pragma once
// The user-interface stand-in (Linux only; included by platform/win32.h after the handle types):
// windows and their list boxes, dialogs from the filter's own templates run headless (modal
// loops driven by the thread's driver, platform/hooks/dialog_hooks.h), their controls, the
// system menu, string resources, GetDC/BeginPaint surfaces and the thread's message queue, with
// SIGINT as a press of Cancel. It leaves out a screen, window classes of the host's own,
// non-client areas, menus other than the system menu and every message the filter never sends.

// ---- windows and list boxes ----
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr LRESULT LB_ERR = -1;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DestroyWindow(HWND window);


#define WINAPI
#define CALLBACK

using UINT_PTR = uintptr_t;
using LPMSG = struct MSG *;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Posted messages carry zero in time and pt here, so neither can order them. PostMessageA accepts
// a null hwnd, and DispatchMessageA then returns 0 without calling a procedure.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// The high word is widened to DWORD before the shift because a WORD would promote to signed int.
// MAKEWPARAM(2, 1) gives 0x00010002; with BN_CLICKED, which is 0, the result is just the control's
// id.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(static_cast<DWORD>(low) | static_cast<DWORD>(high) << 16); }
// The id travels as a pointer value that must never be dereferenced. The WORD cast keeps it below
// 0x10000, which is how IS_INTRESOURCE tells an id from a real name.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<uintptr_t>(r) >> 16) == 0)

// ---- messages ----
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_USER = 0x0400;
constexpr UINT BM_CLICK = 0x00F5;
// Returns the previous position and clamps the new one: 150 is stored as 100, -5 as 0.
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_GETPOS = WM_USER + 8;

constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD BN_CLICKED = 0;

constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_CLOSE = 0xF060;

// ---- window and control styles ----
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_VSCROLL = 0x00200000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;
// The SS_ types, like the BS_ types below, are numbers in the low bits, not independent flags, and
// depend on the control's class: 7 is a black frame on a static but a group box on a button.
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_BLACKFRAME = 0x0007;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;

// ---- dialogs and windows ----
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr UINT GW_OWNER = 4;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int maxCount);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT relation);
BOOL GetClientRect(HWND window, LPRECT rect);
// Adds the difference of the two client origins to each point; a null window stands for the
// screen. From a control at (10, 20) in a dialog at (100, 50) to null, (0, 0) becomes (110, 70)
// and the result is 0x0046006E.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND GetDesktopWindow();
HWND GetActiveWindow();

// ---- the system menu ----
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// A revert returns null even when it worked, so call again with FALSE to get the handle.
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags);

// ---- string resources ----
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

// ---- window surfaces ----
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);

// ---- the thread's message queue ----
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// TRUE means the message has already been handled or dispatched, so the caller must not dispatch
// it again.
BOOL IsDialogMessageA(HWND dialog, LPMSG message);
BOOL TranslateMessage(const MSG *message);
LRESULT DispatchMessageA(const MSG *message);
