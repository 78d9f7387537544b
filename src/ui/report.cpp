// The picker's error reporter: it resolves a title and a message, and shows neither.
#include "res/resource.h"
#include "ui/picker.h"

UINT ErrorMessageId(FilterError code)
{
    switch (code) {
    case OutOfMemory:
        return IDS_OUT_OF_MEMORY;
    case NotMyFile:
        return IDS_NOT_MY_FILE;
    default:
        return IDS_BAD_FILE_DATA;
    }
}

void ReportError(FilterError code)
{
    const HINSTANCE instance = HandleFromBits<HINSTANCE>(activeBlock->instance);
    char title[256] = "";
    char text[256] = "";
    LoadStringA(instance, IDS_ERROR_TITLE, title, sizeof title);
    LoadStringA(instance, ErrorMessageId(code), text, sizeof text);
    DisplayError(title, text);
}

void DisplayError(const char *, const char *) {}
