// The files of `kelvara view` on Linux: the command's folder from /proc/self/exe, a private
// folder made by mkdtemp (mode 0700) under $XDG_RUNTIME_DIR, $TMPDIR or /tmp, whichever is
// first set and usable.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "view_files.h"

std::string ExecutableFolder()
{
    std::string path(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    // readlink writes no NUL and cuts a long path without an error, so a result that fills the
    // whole buffer may be cut and counts as unknown.
    if (n <= 0 || size_t(n) >= path.size())
        return {};
    path.resize(size_t(n));
    return path.substr(0, path.rfind('/'));
}

bool IsReadableFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

bool ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &why)
{
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                close(fd);
        }
    } file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bytes.clear();
    struct stat st;
    // The size only saves reallocations: the loop below reads until read returns 0, so a file that
    // grows or reports size 0 is still read whole.
    if (fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode))
        bytes.reserve(size_t(st.st_size));
    uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(file.fd, chunk, sizeof chunk);
        if (n > 0) {
            bytes.insert(bytes.end(), chunk, chunk + n);
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            why = std::strerror(errno);
            return false;
        }
    }
}

bool NewPrivateFolder(std::string &folder, std::string &why)
{
    why = "no folder for temporary files";
    for (const char *variable : {"XDG_RUNTIME_DIR", "TMPDIR", ""}) {
        const char *base = *variable ? std::getenv(variable) : "/tmp";
        // This also passes over a variable set to nothing, so the index strlen(base) - 1 below
        // cannot wrap.
        if (!base || base[0] != '/')
            continue;
        std::string path = std::string(base) + (base[std::strlen(base) - 1] == '/' ? "" : "/") + "kelvara-view-XXXXXX";
        // mkdtemp replaces the six X's in the string's own buffer, so afterwards `path` is the
        // name of the folder made.
        if (mkdtemp(path.data())) {
            folder = path;
            return true;
        }
        // Each failure overwrites the one before, so the caller sees the last base tried, with the
        // six X's cut off: "/tmp/kelvara-view-...: Permission denied".
        why = path.substr(0, path.size() - 6) + "...: " + std::strerror(errno);
    }
    return false;
}
