// The page handed to the shell, which opens it with the program the user has for .html files,
// as a double-click in Explorer does. The call waits for the shell to have started it
// (SEE_MASK_NOASYNC): this process ends right after.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "open_page.h"
#include "wide_text.h"

bool OpenInBrowser(const std::string &page, std::string &why)
{
    // The shell's handlers may use COM, in a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring file = WideFromUtf8(page);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    const BOOL opened = ShellExecuteExW(&info);
    const DWORD error = opened ? 0 : GetLastError();
    if (SUCCEEDED(com))
        CoUninitialize();
    if (opened)
        return true;
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    why = (text ? Utf8FromWide(text) : std::string("the shell refused it"));
    LocalFree(text);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ' || why.back() == '.'))
        why.pop_back();
    why += " (error " + std::to_string(error) + ")";
    return false;
}
