// console_capture OUT PROGRAM [ARGS...]: runs PROGRAM on a console of its own, as a user's
// console window runs it, and writes the characters that console then shows to OUT as UTF-8,
// one line a row, trailing blanks dropped. Exits with PROGRAM's status; 100 when it cannot be run.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One argument as CommandLineToArgvW and the C runtime read it back.
std::wstring Quoted(const std::wstring &arg)
{
    // An empty argument must be quoted or it would vanish from the command line. Backslashes need
    // no care here, as they are special only before a quote.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1, so that they read back as n and the quote
        // as a plain character: one becomes three. Before anything else they are copied unchanged.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled, else the last would escape the closing quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::string Utf8(const wchar_t *text, int length)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: console_capture OUT PROGRAM [ARGS...]\n");
        return 100;
    }
    // A process can have only one console, so AllocConsole fails while an inherited one is
    // attached.
    FreeConsole();
    if (!AllocConsole()) {
        std::fprintf(stderr, "console_capture: no console (%lu)\n", GetLastError());
        return 100;
    }
    std::wstring command;
    for (int i = 2; i < argc; ++i)
        command += (i > 2 ? L" " : L"") + Quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
    // With no creation flags the child shares the new console.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "console_capture: cannot run the program (%lu)\n", GetLastError());
        return 100;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 100;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // CONOUT$ opens the console's screen buffer even where standard output is redirected. The text
    // outlives the child because this process is still attached.
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info)) {
        std::fprintf(stderr, "console_capture: the console cannot be read (%lu)\n", GetLastError());
        return 100;
    }
    std::string shown;
    std::vector<wchar_t> row(static_cast<size_t>(info.dwSize.X));
    // The cursor marks the end of the output, and its own row counts only when something stands
    // before it: at row 3, column 0, rows 0 to 2 are read, while column 5 adds row 3.
    for (SHORT y = 0; y < info.dwCursorPosition.Y || (y == info.dwCursorPosition.Y && info.dwCursorPosition.X); ++y) {
        DWORD n = 0;
        ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &n);
        while (n > 0 && row[n - 1] == L' ')
            --n;
        shown += Utf8(row.data(), static_cast<int>(n)) + "\n";
    }
    FILE *out = _wfopen(argv[1], L"wb");
    // fclose is part of the condition because buffered bytes may fail to reach the file only then.
    if (!out || std::fwrite(shown.data(), 1, shown.size(), out) != shown.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "console_capture: cannot write the capture\n");
        return 100;
    }
    return static_cast<int>(status);
}
