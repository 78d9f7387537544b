#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

using Pieces = std::initializer_list<std::string_view>;
constexpr size_t MaxPieces = 4;

// Every piece in order, resuming after interruptions and short writes.
bool WriteAll(int fd, Pieces pieces)
{
    iovec parts[MaxPieces];
    int count = 0;
    for (const std::string_view piece : pieces)
        if (!piece.empty())
            parts[count++] = iovec{const_cast<char *>(piece.data()), piece.size()};
    iovec *next = parts;
    while (count > 0) {
        const ssize_t n = writev(fd, next, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        size_t done = static_cast<size_t>(n);
        while (count > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char *>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return true;
}

std::string_view Bytes(const std::vector<uint8_t> &bytes)
{
    return std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

// A device or a pipe takes the bytes as they come; there is no file to replace.
bool IsStream(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

bool WriteStream(const std::string &path, const OutputFill &fill, std::string &why)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok;
    try {
        ok = fill(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok)
        why = std::strerror(saved);
    return ok;
}

}  // namespace

// /dev/stdout, /dev/fd/1 and /proc/self/fd/1 are links to whatever standard output is. When that
// is a regular file, replacing the path would replace the link (in /dev, as root) and leave the
// file the shell opened as it was; such a path is written through standard output instead.
bool NamesStandardOutput(const std::string &path)
{
    struct stat link, target, out;
    return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(path.c_str(), &target) == 0 &&
           ::fstat(STDOUT_FILENO, &out) == 0 && target.st_dev == out.st_dev && target.st_ino == out.st_ino;
}

bool WriteStandardOutput(const OutputFill &fill, std::string &why)
{
    if (!fill(STDOUT_FILENO) || ::close(STDOUT_FILENO) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteAllToDescriptor(int fd, const std::vector<uint8_t> &bytes) { return WriteAll(fd, {Bytes(bytes)}); }

bool WriteAllToDescriptor(int fd, std::string_view bytes) { return WriteAll(fd, {bytes}); }

bool WriteStandardOutput(std::string_view bytes, std::string &why)
{
    return WriteStandardOutput([&](int fd) { return WriteAll(fd, {bytes}); }, why);
}

bool WriteOutput(const std::string &path, const std::vector<uint8_t> &bytes, std::string &why)
{
    return WriteOutput(path, {Bytes(bytes)}, why);
}

bool WriteOutput(const std::string &path, Pieces pieces, std::string &why)
{
    if (pieces.size() > MaxPieces) {
        why = std::strerror(EINVAL);
        return false;
    }
    return WriteOutputFilled(path, [&](int fd) { return WriteAll(fd, pieces); }, why);
}

bool WriteOutputFilled(const std::string &path, const OutputFill &fill, std::string &why)
{
    if (path == "-" || NamesStandardOutput(path))
        return WriteStandardOutput(fill, why);
    if (IsStream(path))
        return WriteStream(path, fill, why);
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    std::string temp = dir + ".kelvara-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok;
    try {
        ok = fill(fd);
    } catch (...) {
        close(fd);
        unlink(temp.c_str());
        throw;
    }
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // mkstemp makes the file private; an output file gets the usual permissions.
    if (ok) {
        const mode_t mask = umask(0);
        umask(mask);
        chmod(temp.c_str(), 0666 & ~mask);
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        why = std::strerror(saved);
    }
    return ok;
}
