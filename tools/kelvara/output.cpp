#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const uint8_t *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A device or a pipe takes the bytes as they come; there is no file to replace.
bool IsStream(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

bool WriteStream(const std::string &path, const std::vector<uint8_t> &bytes, std::string &why)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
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

bool WriteAllToDescriptor(int fd, const std::vector<uint8_t> &bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

bool WriteStandardOutput(std::string_view bytes, std::string &why)
{
    if (!WriteAll(STDOUT_FILENO, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()) ||
        ::close(STDOUT_FILENO) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteOutput(const std::string &path, const std::vector<uint8_t> &bytes, std::string &why)
{
    if (path == "-")
        return WriteStandardOutput(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), why);
    if (IsStream(path))
        return WriteStream(path, bytes, why);
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    std::string temp = dir + ".kelvara-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = WriteAllToDescriptor(fd, bytes);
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
