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

// Whether the file `name` holds exactly what `make` makes, read a buffer at a time beside it.
bool HoldsExactlyMade(const OutputFolder &folder, const std::string &name, const TextMaker &make)
{
    std::vector<char> held(65536);
    const int fd = ::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    size_t at = 0, filled = 0;
    bool same = true, ended = false;
    make([&](std::string_view piece) {
        while (same && !piece.empty()) {
            if (at == filled && !ended) {
                const ssize_t n = ::read(fd, held.data(), held.size());
                ended = n <= 0;
                at = 0;
                filled = n > 0 ? static_cast<size_t>(n) : 0;
            }
            const size_t n = std::min(piece.size(), filled - at);
            same = n > 0 && std::memcmp(held.data() + at, piece.data(), n) == 0;
            at += n;
            piece.remove_prefix(n);
        }
    });
    char extra;
    return same && at == filled && (ended || ::read(fd, &extra, 1) == 0);
}

// The pieces gathered into writes of a buffer's size; a failed write stops the writing, and a
// maker that runs out of memory fails the file as a full disk would, so that the file is
// dropped, not left.
bool FillMade(int fd, const TextMaker &make)
{
    try {
        std::string buffer;
        buffer.reserve(65536);
        bool ok = true;
        int saved = 0;
        auto flush = [&] {
            if (ok && !WriteAllToDescriptor(fd, std::string_view(buffer))) {
                ok = false;
                saved = errno;
            }
            buffer.clear();
        };
        make([&](std::string_view piece) {
            if (buffer.size() + piece.size() > buffer.capacity())
                flush();
            if (piece.size() >= buffer.capacity()) {
                if (ok && !WriteAllToDescriptor(fd, piece)) {
                    ok = false;
                    saved = errno;
                }
            } else {
                buffer.append(piece);
            }
        });
        flush();
        errno = saved;
        return ok;
    } catch (const std::bad_alloc &) {
        errno = ENOMEM;
        return false;
    }
}

}  // namespace

bool WriteFolderText(const OutputFolder &folder, const std::string &name, const TextMaker &make, bool keepSame,
                     std::string &why)
{
    if (keepSame && HoldsExactlyMade(folder, name, make))
        return true;
    return WriteFolderFileFilled(folder, name, [&](int fd) { return FillMade(fd, make); }, why);
}

bool WriteFolderText(const OutputFolder &folder, const std::string &name, const std::string &text, bool keepSame,
                     std::string &why)
{
    if (keepSame && HoldsExactly(folder, name, text))
        return true;
    return WriteFolderFile(folder, name, std::vector<uint8_t>(text.begin(), text.end()), why);
}
