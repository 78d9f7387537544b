#include "output_folder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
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

namespace {

// A name no other file of the folder has: made with O_EXCL, never something already there.
void TemporaryName(char (&name)[64])
{
    std::snprintf(name, sizeof name, ".kelvara-%ld-%u.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned>(tempSerial++));
}

// Closes fd and gives its errno when the close fails where all went well so far.
bool Closed(int fd, bool ok, int &saved)
{
    if (::close(fd) != 0 && ok) {
        saved = errno;
        return false;
    }
    return ok;
}

// The file made under a temporary name and renamed over `name`: two directory operations, but
// on any file system and over any entry of that name.
bool WriteRenamed(const OutputFolder &folder, const std::string &name, const std::vector<uint8_t> &bytes,
                  std::string &why)
{
    // O_EXCL with O_NOFOLLOW: the temporary file is new, never something already there.
    char temp[64];
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        TemporaryName(temp);
        fd = ::openat(folder.fd, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = WriteAllToDescriptor(fd, bytes);
    int saved = errno;
    ok = Closed(fd, ok, saved);
    // Renaming replaces whatever entry has the name, a link included, without following it.
    if (ok && ::renameat(folder.fd, temp, folder.fd, name.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlinkat(folder.fd, temp, 0);
        why = std::strerror(saved);
    }
    return ok;
}

// Gives the unnamed file `fd` the name `to` of the folder; fails with EEXIST where the name is
// taken (link never replaces).
bool LinkUnnamed(int fd, const OutputFolder &folder, const char *to)
{
    char self[48];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, folder.fd, to, AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

// A file with no name (O_TMPFILE) is written and then linked under its name: one directory
// operation a file where a temporary name and a rename take two, so that a conversion's many
// threads wait on the folder's lock half as often, and no name ever shows a file part-written.
// A name already taken (an earlier run's file, a planted link) gets the file through a
// temporary link and a rename, which replace the entry without following it. Where no unnamed
// file can be had or linked (a file system without them, no /proc), WriteRenamed does it all.
bool WriteFolderFile(const OutputFolder &folder, const std::string &name, const std::vector<uint8_t> &bytes,
                     std::string &why)
{
    if (!IsPlainName(name)) {
        why = "not a plain file name";
        return false;
    }
    const int fd = ::openat(folder.fd, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0)  // the ordinary way then says why, if it cannot either (a removed folder gives EPERM here)
        return WriteRenamed(folder, name, bytes, why);
    bool ok = WriteAllToDescriptor(fd, bytes);
    int saved = errno;
    if (!ok) {
        ::close(fd);
        why = std::strerror(saved);
        return false;
    }
    if (LinkUnnamed(fd, folder, name.c_str())) {
        // A close that fails after all was written still takes the file back.
        if (!Closed(fd, true, saved)) {
            ::unlinkat(folder.fd, name.c_str(), 0);
            why = std::strerror(saved);
            return false;
        }
        return true;
    }
    if (errno != EEXIST) {
        ::close(fd);
        return WriteRenamed(folder, name, bytes, why);
    }
    char temp[64];
    ok = false;
    for (int attempt = 0; !ok && attempt < 100; ++attempt) {
        TemporaryName(temp);
        ok = LinkUnnamed(fd, folder, temp);
        if (!ok && errno != EEXIST)
            break;
    }
    saved = errno;
    const bool linked = ok;
    ok = Closed(fd, ok, saved);
    if (ok && ::renameat(folder.fd, temp, folder.fd, name.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        if (linked)
            ::unlinkat(folder.fd, temp, 0);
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
