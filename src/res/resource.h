#pragma once
// Resource ids of the filter's dialogs, controls and strings. Shared by kelvara.rc and the code.

#define PickerDialog 102
#define ProgressDialog 129
#define AboutDialog 130

#define IDC_GRAPHIC_LIST 1001   // the picker's list box
#define IDC_PROGRESS_BAR 1001   // the progress dialog's bar
#define IDC_LIBRARY_NAME 1004
#define IDC_PREVIEW_AREA 1005   // the picker's preview frame
#define IDC_GRAPHIC_NAME 1005   // the progress dialog's name text

#define IDS_ERROR_TITLE 4999
#define IDS_OUT_OF_MEMORY 5000
#define IDS_BAD_FILE_DATA 5001
#define IDS_NOT_MY_FILE 5002

#define IDM_ABOUT 0x8000  // the picker's system-menu command
