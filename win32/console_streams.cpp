#include "console_streams.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <io.h>

#include "wide_text.h"

namespace {

struct Pump {
    HANDLE pipe = nullptr;     // the read end
    HANDLE console = nullptr;  // CONOUT$, opened for the thread
    HANDLE thread = nullptr;
    bool streams[3] = {};      // which descriptors were redirected to the pipe
} pump;

bool IsConsole(int fd)
{
    DWORD mode;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The length of the bytes of `text` that end on a whole UTF-8 sequence: a sequence cut off by
// the pipe's read waits for the rest.
size_t WholeCharacters(const std::string &text)
{
    const size_t size = text.size();
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char c = static_cast<unsigned char>(text[size - back]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for its lead
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

void Show(const std::string &utf8)
{
    const std::wstring wide = WideFromUtf8(utf8);
    size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
        if (!WriteConsoleW(pump.console, wide.data() + done, chunk, &written, nullptr) || written == 0)
            return;
        done += written;
    }
}

DWORD WINAPI Run(void *)
{
    std::string pending;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(pump.pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        pending.append(buffer, n);
        const size_t whole = WholeCharacters(pending);
        Show(pending.substr(0, whole));
        pending.erase(0, whole);
    }
    Show(pending);  // a sequence left cut at the end shows as U+FFFD
    return 0;
}

}  // namespace

void StartConsoleStreams()
{
    const bool console[3] = {false, IsConsole(1), IsConsole(2)};
    if (!console[1] && !console[2])
        return;
    HANDLE readEnd, writeEnd;
    pump.console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (pump.console == INVALID_HANDLE_VALUE || !CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
        if (pump.console != INVALID_HANDLE_VALUE)
            CloseHandle(pump.console);
        pump.console = nullptr;
        return;  // the streams stay as they are: bytes in the console's code page
    }
    pump.pipe = readEnd;
    pump.thread = CreateThread(nullptr, 0, Run, nullptr, 0, nullptr);
    if (!pump.thread) {
        CloseHandle(writeEnd);
        CloseHandle(readEnd);
        CloseHandle(pump.console);
        pump = Pump{};
        return;
    }
    const int writeFd = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    for (int fd = 1; fd <= 2; ++fd) {
        if (!console[fd])
            continue;
        std::FILE *stream = fd == 1 ? stdout : stderr;
        std::fflush(stream);
        if (_dup2(writeFd, fd) == 0) {
            _setmode(fd, _O_BINARY);
            std::setvbuf(stream, nullptr, _IONBF, 0);  // in order with the other stream
            pump.streams[fd] = true;
        }
    }
    _close(writeFd);
    std::atexit(FinishConsoleStreams);
}

void FinishConsoleStreams()
{
    if (!pump.thread)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    // The pipe ends when the last descriptor on its write end closes.
    for (int fd = 1; fd <= 2; ++fd)
        if (pump.streams[fd])
            _close(fd);
    WaitForSingleObject(pump.thread, 10000);
    CloseHandle(pump.thread);
    CloseHandle(pump.pipe);
    CloseHandle(pump.console);
    pump = Pump{};
}
