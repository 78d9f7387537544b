// The library's path for the filter's block on Windows. The filter opens it with CreateFileA,
// which reads the bytes in the ANSI code page; the command holds the path as UTF-8. A character
// that code page lacks would be given its best fit (Ł as L, ą as a), a path that may name
// another file, which then opens without a word: so only a path that converts there and back
// unchanged is given as it is; any other is given as its short form, which the file system
// makes of characters every code page holds, or not at all.
#include <windows.h>

#include <string>

#include "filter_host.h"
#include "filter/records.h"
#include "wide_text.h"

namespace {

// The bytes of `wide` in the ANSI code page, when converting them back gives `wide` again.
bool RoundTrip(const std::wstring &wide, std::string &ansi)
{
    if (wide.empty())
        return false;
    BOOL defaulted = FALSE;
    const int length = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &defaulted);
    if (n <= 0 || defaulted)
        return false;
    ansi.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, ansi.data(), n, nullptr, nullptr);
    const int m = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), n, nullptr, 0);
    std::wstring back(static_cast<size_t>(m > 0 ? m : 0), L'\0');
    if (m > 0)
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), n, back.data(), m);
    return back == wide;
}

bool FitsBlock(const std::string &ansi) { return ansi.size() < sizeof PreferenceBlock::libraryPath; }

// The short form of an existing path; empty, with the system's error, when there is none.
std::wstring ShortPath(const std::wstring &path, DWORD &error)
{
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetShortPathNameW(path.c_str(), out.data(), static_cast<DWORD>(out.size()));
        if (n == 0) {
            error = GetLastError();
            return {};
        }
        if (n < out.size()) {
            out.resize(n);
            return out;
        }
        out.resize(n);  // the size it needs, its NUL included
    }
}

}  // namespace

FilterPath PathForFilter(const char *path)
{
    const std::wstring wide = WideFromUtf8(path);
    std::string ansi;
    if (RoundTrip(wide, ansi) && FitsBlock(ansi))
        return {ansi, {}};

    DWORD error = 0;
    const std::wstring shortPath = ShortPath(wide, error);
    if (shortPath.empty()) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)
            return {};  // no such file, whatever its name: "cannot open file", as for any path
        return {{}, "the filter cannot be given this path: its short form cannot be had (Windows error " +
                        std::to_string(error) + ")"};
    }
    if (RoundTrip(shortPath, ansi) && FitsBlock(ansi))
        return {ansi, {}};
    if (RoundTrip(shortPath, ansi))
        return {{}, "the filter cannot be given this path: it is longer than " +
                        std::to_string(sizeof PreferenceBlock::libraryPath - 1) + " bytes, even in its short form"};
    return {{}, "the filter cannot be given this path: it has characters that the ANSI code page (" +
                    std::to_string(GetACP()) + ") lacks, and no short form without them"};
}
