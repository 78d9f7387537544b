/*
 * Converts text between UTF-16 and UTF-8, calling the Windows converter twice each way: first
 * without a buffer to get the length, then to fill a string of that size.
 */
#include "wide_text.h"

#include <windows.h>

std::string Utf8FromWide(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    // The explicit length keeps a terminating null out of n: L"é" gives 2.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    // On failure n is 0 and the result is empty, as for empty input.
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}
