// Writing a command's result on Windows: "-" is stdout, in binary; a file is written beside its
// destination and moved over it, so that it appears whole or not at all. Paths are UTF-8 and
// reach the system as UTF-16, so that any name opens as itself. Failures are told in the C
// runtime's words, as on Linux.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "moved_file.h"
#include "output.h"
#include "wide_text.h"

namespace {

// The C runtime has no gathering write: the pieces go one after another.
bool WriteAll(int fd, std::initializer_list<std::string_view> pieces)
{
    for (const std::string_view piece : pieces) {
        size_t done = 0;
        while (done < piece.size()) {
            const unsigned chunk = static_cast<unsigned>(std::min<size_t>(piece.size() - done, 1u << 20));
            const int n = _write(fd, piece.data() + done, chunk);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
    }
    return true;
}

}  // namespace

bool WriteOutput(const std::string &path, const std::vector<uint8_t> &bytes, std::string &why)
{
    return WriteOutput(path, {std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size())}, why);
}

bool WriteAllToDescriptor(int fd, std::string_view bytes) { return WriteAll(fd, {bytes}); }

bool WriteAllToDescriptor(int fd, const std::vector<uint8_t> &bytes)
{
    return WriteAll(fd, {std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size())});
}

bool WriteOutput(const std::string &path, std::initializer_list<std::string_view> pieces, std::string &why)
{
    return WriteOutputFilled(path, [&](int fd) { return WriteAll(fd, pieces); }, why);
}

// Standard output in binary, after what stdio holds of it; it stays open for what the console
// streams still have to show (FinishConsoleStreams), and a failed write is seen there.
bool WriteStandardOutput(const OutputFill &fill, std::string &why)
{
    _setmode(_fileno(stdout), _O_BINARY);
    std::fflush(stdout);
    if (!fill(_fileno(stdout))) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteStandardOutput(std::string_view bytes, std::string &why)
{
    return WriteStandardOutput([&](int fd) { return WriteAll(fd, {bytes}); }, why);
}

namespace {

// A device or a pipe (NUL, CON, \\.\pipe\...) is written into as it is, never replaced by a file:
// true when `destination` is one, with `done` whether it was written.
bool WriteIntoStream(const std::wstring &destination, const OutputFill &fill, bool &done, std::string &why)
{
    const HANDLE handle = CreateFileW(destination.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
        CloseHandle(handle);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        why = std::strerror(errno);
        done = false;
        return true;
    }
    done = fill(fd);
    int saved = errno;
    if (_close(fd) != 0 && done) {
        done = false;
        saved = errno;
    }
    if (!done)
        why = std::strerror(saved);
    return true;
}

}  // namespace

bool WriteOutputFilled(const std::string &path, const OutputFill &fill, std::string &why)
{
    if (path == "-")
        return WriteStandardOutput(fill, why);
    const std::wstring destination = WideFromUtf8(path);
    if (bool done = false; WriteIntoStream(destination, fill, done, why))
        return done;
    const size_t slash = destination.find_last_of(L"\\/");
    const std::wstring temp = (slash == std::wstring::npos ? std::wstring() : destination.substr(0, slash + 1)) +
                              L".kelvara-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    const int fd = _wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    return FillAndMove(fd, temp, destination, fill, why);
}
