#include "output_folder.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output.h"

namespace {

std::atomic<uint32_t> tempSerial{0};

bool IsPlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// mkdir -p: each missing folder on the way is made.
bool MakeFolders(const std::string &path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

}  // namespace

bool OpenOutputFolder(const std::string &path, OutputFolder &folder, std::string &why)
{
    if (path.empty()) {
        why = "no folder given";
        return false;
    }
    if (!MakeFolders(path)) {
        why = std::strerror(errno);
        return false;
    }
    folder.fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool OpenFolderIn(const OutputFolder &parent, const std::string &name, OutputFolder &folder, std::string &why)
{
    if (!IsPlainName(name)) {
        why = "not a plain folder name";
        return false;
    }
    if (::mkdirat(parent.fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        why = std::strerror(errno);
        return false;
    }
    folder.fd = ::openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

void CloseOutputFolder(OutputFolder &folder)
{
    if (folder.fd >= 0)
        ::close(folder.fd);
    folder.fd = -1;
}

OutputFolder::~OutputFolder()
{
    CloseOutputFolder(*this);
}

bool WriteFolderFile(const OutputFolder &folder, const std::string &name, const std::vector<uint8_t> &bytes,
                     std::string &why)
{
    if (!IsPlainName(name)) {
        why = "not a plain file name";
        return false;
    }
    // O_EXCL with O_NOFOLLOW: the temporary file is new, never something already there.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = ".kelvara-" + std::to_string(::getpid()) + "-" + std::to_string(tempSerial++) + ".tmp";
        fd = ::openat(folder.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = WriteAllToDescriptor(fd, bytes);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // Renaming replaces whatever entry has the name, a link included, without following it.
    if (ok && ::renameat(folder.fd, temp.c_str(), folder.fd, name.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlinkat(folder.fd, temp.c_str(), 0);
        why = std::strerror(saved);
    }
    return ok;
}

void RemoveFolderFile(const OutputFolder &folder, const std::string &name)
{
    if (IsPlainName(name))
        ::unlinkat(folder.fd, name.c_str(), 0);
}

namespace {

bool HoldsExactly(const OutputFolder &folder, const std::string &name, const std::string &text)
{
    const int fd = ::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string held;
    char buffer[65536];
    ssize_t n;
    while (held.size() <= text.size() && (n = ::read(fd, buffer, sizeof buffer)) > 0)
        held.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return held == text;
}

}  // namespace

bool WriteFolderText(const OutputFolder &folder, const std::string &name, const std::string &text, bool keepSame,
                     std::string &why)
{
    if (keepSame && HoldsExactly(folder, name, text))
        return true;
    return WriteFolderFile(folder, name, std::vector<uint8_t>(text.begin(), text.end()), why);
}
