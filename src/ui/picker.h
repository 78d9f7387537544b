#pragma once
// The picker dialog, its About box, its preview and its (silent) error reporter.

#include <cstdint>

#include "filter/records.h"

// The running picker's state; it exists once, so only one picker runs at a time.
extern PreferenceBlock *activeBlock;
extern RECT previewRect;        // the preview area, in the picker's client coordinates
extern int32_t previewOffset;   // record shown by the preview; 0 = no preview

// The picker, modal, for `block`: the chosen graphic's index and name go into it, a Cancel
// leaves Cancelled pending in it.
void RunPicker(PreferenceBlock &block, HINSTANCE instance, HWND ownerWindow);

INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

int32_t DrawPreview(HDC dc, const RECT *rect, const char *path, int32_t recordOffset, int32_t index);

UINT ErrorMessageId(FilterError code);
void ReportError(FilterError code);
void DisplayError(const char *title, const char *text);
