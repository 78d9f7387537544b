// PickerProc: the modal dialog in which the user chooses one graphic of the library, with a
// live preview. The choice goes straight into the active preference block. RunPicker is how
// the preference pass shows it.
#include "library/open_library.h"
#include "res/resource.h"
#include "ui/picker.h"

PreferenceBlock *activeBlock = nullptr;
RECT previewRect;
int32_t previewOffset;

namespace {

HWND LParamWindow(LPARAM lParam) { return HandleFromBits<HWND>(static_cast<uint32_t>(lParam)); }

// The preview area is the hidden frame control's client area, in dialog coordinates.
void TakePreviewRect(HWND dialog)
{
    const HWND frame = GetDlgItem(dialog, IDC_PREVIEW_AREA);
    RECT client{};
    GetClientRect(frame, &client);
    POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
    MapWindowPoints(frame, dialog, corners, 2);
    previewRect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void AddAboutCommand(HWND dialog)
{
    const HMENU menu = GetSystemMenu(dialog, FALSE);
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, IDM_ABOUT, "&About...");
}

// The list is filled from the file; a failure keeps what was added before it and shows nothing.
// The first item is highlighted but not chosen: the block keeps graphicIndex -1.
void InitPicker(HWND dialog)
{
    TakePreviewRect(dialog);
    AddAboutCommand(dialog);
    previewOffset = 0;
    const HWND list = GetDlgItem(dialog, IDC_GRAPHIC_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SetDlgItemTextA(dialog, IDC_LIBRARY_NAME, "");
    const LibraryPath path = CopyLibraryPath(*activeBlock);
    const FilterError error = WithOpenLibrary(path.text, [&](LibraryReader &reader) {
        reader.FillGraphicList(list);
        SetDlgItemTextA(dialog, IDC_LIBRARY_NAME, reader.libraryName);
        previewOffset = static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, 0, 0));
    });
    if (error)
        ReportError(error);
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
        SendMessageA(list, LB_SETCURSEL, 0, 0);
}

void PaintPreview(HWND dialog)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(dialog, &paint);
    const LibraryPath path = CopyLibraryPath(*activeBlock);
    DrawPreview(dc, &previewRect, path.text, previewOffset, -1);
    EndPaint(dialog, &paint);
}

// A new selection is recorded at once, name included, and previewed at once.
void SelectionChanged(HWND dialog, HWND list)
{
    const LRESULT selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selection == activeBlock->graphicIndex)
        return;
    activeBlock->graphicIndex = static_cast<int16_t>(selection);
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(activeBlock->graphicName));
    previewOffset = static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
    const HDC dc = GetDC(dialog);
    const LibraryPath path = CopyLibraryPath(*activeBlock);
    const int32_t result = DrawPreview(dc, &previewRect, path.text, previewOffset, -1);
    ReleaseDC(dialog, dc);
    if (result != 0)
        ReportError(result);
}

// A host that offers the desktop as owner gets the picker over its active window instead.
HWND PickerOwner(HWND ownerWindow)
{
    if (ownerWindow == GetDesktopWindow())
        if (const HWND active = GetActiveWindow())
            return active;
    return ownerWindow;
}

void Command(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    const WORD id = LOWORD(wParam);
    const WORD notification = HIWORD(wParam);
    if (id == IDOK || id == IDCANCEL)
        EndDialog(dialog, id);
    else if (id == IDC_GRAPHIC_LIST && notification == LBN_SELCHANGE)
        SelectionChanged(dialog, LParamWindow(lParam));
    else if (id == IDC_GRAPHIC_LIST && notification == LBN_DBLCLK)
        EndDialog(dialog, IDOK);
}

}  // namespace

// TRUE only for WM_INITDIALOG: the dialog manager's default processing follows everything else,
// the system commands too.
INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitPicker(dialog);
        return TRUE;
    case WM_PAINT:
        PaintPreview(dialog);
        break;
    case WM_COMMAND:
        Command(dialog, wParam, lParam);
        break;
    case WM_SYSCOMMAND:
        if ((wParam & ~WPARAM{0xF}) == IDM_ABOUT)
            DialogBoxParamA(HandleFromBits<HINSTANCE>(activeBlock->instance), MAKEINTRESOURCEA(AboutDialog), dialog,
                            AboutProc, 0);
        break;
    }
    return FALSE;
}

// Pressing OK before any selection change keeps the index the block had before the picker.
void RunPicker(PreferenceBlock &block, HINSTANCE instance, HWND ownerWindow)
{
    activeBlock = &block;
    const int16_t keptIndex = block.graphicIndex;
    block.graphicIndex = -1;
    const INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(PickerDialog), PickerOwner(ownerWindow), PickerProc, 0);
    if (result != IDOK || block.graphicIndex < 0)
        block.graphicIndex = keptIndex;
    if (result == IDCANCEL)
        block.pendingError = Cancelled;
}
