/*
 * Walks the given paths and sorts what it meets into libraries and skipped files. FindLibraries
 * hands a file to Consider and a folder to Search; Search passes each entry to Enter, which
 * settles links and then goes on to Consider or back into Search. One Walk carries the results,
 * the ids already seen and the current path's `given` and `prefix`, which must be set before a
 * path is searched. A failure becomes a skipped entry and the walk goes on.
 */
#include "archive_walk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "library/layout.h"

namespace {

FileId IdOf(const struct stat &st) { return FileId{st.st_dev, st.st_ino}; }

bool Holds(const std::vector<FileId> &ids, FileId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The path with every link resolved, or "" (errno set) when it cannot be.
std::string RealPath(const std::string &path)
{
    // Given a null buffer, realpath allocates the result with malloc, so it has to be released
    // with free.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : "";
}

// The character after `root` must be a '/': "/a/lib" holds "/a/lib/x" but not "/a/library". The
// root "/" already ends in one, so it is let through.
bool Inside(const std::string &real, const std::string &root)
{
    return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                            (root == "/" || real[root.size()] == '/'));
}

struct Walk {
    FileId exclude;
    ArchiveContents contents;
    std::vector<FileId> files;    // every file looked at, so that one reached twice counts once
    std::vector<FileId> folders;  // every folder searched
    size_t given = 0;             // the PATH being searched
    size_t prefix = 0;            // the length of its path and the '/' after it

    void Skip(const std::string &path, const std::string &reason, bool unread = false)
    {
        contents.skipped.push_back({path, reason, unread});
    }
    // Takes the error as a number, so the caller passes errno before any later call can change it.
    void SkipUnread(const std::string &path, int error) { Skip(path, std::strerror(error), true); }

    // A file that may be a library: opened without waiting (a FIFO would block) and read.
    void Consider(const std::string &path)
    {
        struct Descriptor {
            int fd;
            ~Descriptor() { ::close(fd); }  // on every way out, a failed allocation too
        };
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return SkipUnread(path, errno);
        Descriptor open{fd};
        struct stat st;
        char magic[LibraryMagicBytes];
        ssize_t got = 0;
        std::string reason;
        bool unread = false;
        // Asks the open descriptor, not the path, so the type, the id and the bytes read all
        // belong to one file even if the path is replaced meanwhile.
        if (::fstat(fd, &st) != 0) {
            reason = std::strerror(errno);
            unread = true;
        } else if (!S_ISREG(st.st_mode)) {
            reason = "not a regular file";
        } else if (Holds(files, IdOf(st))) {
            reason = "the same file as one found before";
        } else {
            // Recorded before the bytes are read, so a second hard link is reported as the same
            // file even when the first was no library.
            files.push_back(IdOf(st));
            // A file shorter than the magic gives a smaller count and is "not a library"; the
            // buffer is compared only when it was filled.
            if ((got = ::pread(fd, magic, sizeof magic, 0)) < 0) {
                reason = std::strerror(errno);
                unread = true;
            } else if (got != LibraryMagicBytes || std::memcmp(magic, LibraryMagic, LibraryMagicBytes) != 0)
                reason = "not a library";
        }
        // No reason to skip means a library. The min keeps substr from throwing if the prefix is
        // longer than the path.
        if (reason.empty())
            contents.libraries.push_back({path, path.substr(std::min(prefix, path.size())), given});
        else
            Skip(path, reason, unread);
    }

    // `path` is a folder inside `root` (its real path); its entries are taken in name order.
    void Search(const std::string &path, const std::string &root)
    {
        struct CloseDir {
            void operator()(DIR *d) const { ::closedir(d); }
        };
        std::unique_ptr<DIR, CloseDir> dir(::opendir(path.c_str()));
        if (!dir)
            return SkipUnread(path, errno);
        std::vector<std::string> names;
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells them apart.
        errno = 0;
        while (const dirent *e = ::readdir(dir.get())) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        }
        const int readError = errno;
        // Closed before going deeper, so nested folders do not each hold a descriptor open. Names
        // read before an error are still searched.
        dir.reset();
        if (readError)
            SkipUnread(path, readError);
        std::sort(names.begin(), names.end());
        for (const std::string &name : names)
            Enter(path + "/" + name, root);
    }

    void Enter(const std::string &path, const std::string &root)
    {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return SkipUnread(path, errno);
        if (S_ISLNK(st.st_mode)) {
            const std::string real = RealPath(path);
            if (real.empty())
                return Skip(path, errno == ELOOP ? "link loops" : "link to nothing");
            if (!Inside(real, root))
                return Skip(path, "link leaves the folder");
            // lstat described the link itself; from here `st` describes its target, while `path`
            // stays the name it was found by.
            if (::stat(path.c_str(), &st) != 0)
                return SkipUnread(path, errno);
        }
        if (!S_ISDIR(st.st_mode))
            return Consider(path);
        // Passed over without a skipped entry, so the output folder does not show up in its own
        // listing.
        if (IdOf(st) == exclude)
            return;
        if (Holds(folders, IdOf(st)))
            return Skip(path, "link to a folder searched already");
        // Recorded before the search, so a link inside the folder that leads back to it is stopped
        // at once.
        folders.push_back(IdOf(st));
        Search(path, root);
    }
};

}  // namespace

FileId IdOfFolder(const OutputFolder &folder)
{
    // Zeroed first, so that a failed fstat gives an id of zeros and not indeterminate values.
    struct stat st {};
    ::fstat(folder.fd, &st);
    return IdOf(st);
}

ArchiveContents FindLibraries(const std::vector<std::string> &paths, FileId exclude)
{
    // One Walk serves all the paths, so a library reachable from two of them is listed once, under
    // the first.
    Walk walk{exclude, {}, {}, {}, 0, 0};
    for (const std::string &path : paths) {
        struct stat st;
        // A path the user names is taken as it is, a link included.
        if (::stat(path.c_str(), &st) != 0) {
            walk.SkipUnread(path, errno);
        } else if (!S_ISDIR(st.st_mode)) {
            const size_t slash = path.rfind('/');
            // For "cd/a.kqlib" the prefix is 3 and leaves "a.kqlib"; with no '/' it is 0.
            walk.prefix = slash == std::string::npos ? 0 : slash + 1;
            walk.Consider(path);
        } else if (!(IdOf(st) == exclude) && !Holds(walk.folders, IdOf(st))) {
            walk.folders.push_back(IdOf(st));
            const std::string root = RealPath(path);
            std::string trimmed = path;
            while (trimmed.size() > 1 && trimmed.back() == '/')
                trimmed.pop_back();
            // "cd//" becomes "cd" with prefix 3. "/" stays, and its entries are joined as
            // "//name", so prefix 2 is right there too.
            walk.prefix = trimmed.size() + 1;
            walk.Search(trimmed, root.empty() ? path : root);
        }
        // Advances for failed and passed-over paths too, because FolderParts uses it as an index
        // into the same `paths`.
        ++walk.given;
    }
    return walk.contents;
}
