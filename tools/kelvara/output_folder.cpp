#include "output_folder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output.h"

namespace {

std::atomic<uint32_t> tempSerial{0};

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

bool IsPlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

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
bool WriteRenamed(const OutputFolder &folder, const std::string &name, const FileFill &fill, std::string &why)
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
    bool ok = fill(fd);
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

// Whether linkat takes an unnamed file by its descriptor alone; cleared at the first refusal.
std::atomic<bool> linksByDescriptor{true};

// Gives the unnamed file `fd` the name `to` of the folder; fails with EEXIST where the name is
// taken (link never replaces). Linux 6.10 and later link a file by its descriptor for the
// process that opened it, older ones only for a process that may read any folder, and refuse
// others with ENOENT: those go through /proc, at the cost of walking a path more a file.
bool LinkUnnamed(int fd, const OutputFolder &folder, const char *to)
{
    if (linksByDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folder.fd, to, AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT)
            return false;
        // A folder removed meanwhile refuses with ENOENT too; the way through /proc then says so again.
        linksByDescriptor.store(false, std::memory_order_relaxed);
    }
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
    return WriteFolderFileFilled(folder, name, [&](int fd) { return WriteAllToDescriptor(fd, bytes); }, why);
}

bool WriteFolderFileFilled(const OutputFolder &folder, const std::string &name, const FileFill &fill,
                           std::string &why)
{
    if (!IsPlainName(name)) {
        why = "not a plain file name";
        return false;
    }
    const int fd = ::openat(folder.fd, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0)  // the ordinary way then says why, if it cannot either (a removed folder gives EPERM here)
        return WriteRenamed(folder, name, fill, why);
    bool ok = fill(fd);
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
        return WriteRenamed(folder, name, fill, why);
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

bool OpenExistingFolderIn(const OutputFolder &parent, const std::string &name, OutputFolder &folder)
{
    if (!IsPlainName(name))
        return false;
    folder.fd = ::openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return folder.fd >= 0;
}

void RemoveEmptyFolderIn(const OutputFolder &parent, const std::string &name)
{
    if (IsPlainName(name))
        ::unlinkat(parent.fd, name.c_str(), AT_REMOVEDIR);
}

int OpenFolderFileToRead(const OutputFolder &folder, const std::string &name)
{
    if (!IsPlainName(name))
        return -1;
    const int fd = ::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool FolderFileModified(const OutputFolder &folder, const std::string &name, FileTime &modified)
{
    struct stat st;
    if (!IsPlainName(name) || fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    modified = FileTime(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}
