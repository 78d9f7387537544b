// Finding an archive's libraries on Windows: folders listed by FindFirstFileExW, names taken as
// UTF-8 in the same order as on Linux. A reparse point (a symbolic link, a junction, a mount
// point) inside a folder given is not followed: it is skipped as "link not followed", so that
// the search neither leaves the folder nor loops. A path the user names is taken as it is.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "archive_walk.h"
#include "library/layout.h"
#include "wide_text.h"

namespace {

// The C runtime's words for what the search meets, as the Linux host tells them.
const char *Reason(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return std::strerror(ENOENT);
    default: return std::strerror(EACCES);
    }
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

FileId IdOf(const BY_HANDLE_FILE_INFORMATION &info)
{
    return FileId{info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool Holds(const std::vector<FileId> &ids, FileId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The file or folder `path` opened as itself (a reparse point not followed unless `follow`).
HANDLE OpenEntry(const std::string &path, bool follow)
{
    return CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                       nullptr);
}

struct Walk {
    FileId exclude;
    ArchiveContents contents;
    std::vector<FileId> files;    // every file looked at, so that one reached twice counts once
    std::vector<FileId> folders;  // every folder searched
    size_t given = 0;
    size_t prefix = 0;

    void Skip(const std::string &path, const std::string &reason, bool unread = false)
    {
        contents.skipped.push_back({path, reason, unread});
    }
    void SkipUnread(const std::string &path, DWORD error) { Skip(path, Reason(error), true); }

    // A file that may be a library: opened and its first bytes read.
    void Consider(const std::string &path, bool follow)
    {
        const HANDLE file = OpenEntry(path, follow);
        if (file == INVALID_HANDLE_VALUE)
            return SkipUnread(path, GetLastError());
        const struct Closer {
            HANDLE h;
            ~Closer() { CloseHandle(h); }  // on every way out, a failed allocation too
        } closer{file};
        BY_HANDLE_FILE_INFORMATION info;
        char magic[LibraryMagicBytes];
        DWORD got = 0;
        std::string reason;
        bool unread = false;
        if (GetFileType(file) != FILE_TYPE_DISK) {
            reason = "not a regular file";
        } else if (!GetFileInformationByHandle(file, &info)) {
            reason = Reason(GetLastError());
            unread = true;
        } else if (Holds(files, IdOf(info))) {
            reason = "the same file as one found before";
        } else {
            files.push_back(IdOf(info));
            if (!ReadFile(file, magic, sizeof magic, &got, nullptr)) {
                reason = Reason(GetLastError());
                unread = true;
            } else if (got != LibraryMagicBytes || std::memcmp(magic, LibraryMagic, LibraryMagicBytes) != 0) {
                reason = "not a library";
            }
        }
        if (reason.empty())
            contents.libraries.push_back({path, path.substr(std::min(prefix, path.size())), given});
        else
            Skip(path, reason, unread);
    }

    // `path` is a folder; its entries are taken in the order of their UTF-8 names.
    void Search(const std::string &path)
    {
        struct Entry {
            std::string name;
            DWORD attributes;
        };
        std::vector<Entry> entries;
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFileExW(WideFromUtf8(path + "/*").c_str(), FindExInfoBasic, &data,
                                             FindExSearchNameMatch, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE)
            return SkipUnread(path, GetLastError());
        DWORD error = ERROR_NO_MORE_FILES;
        do {
            if (std::wcscmp(data.cFileName, L".") != 0 && std::wcscmp(data.cFileName, L"..") != 0)
                entries.push_back({Utf8FromWide(data.cFileName), data.dwFileAttributes});
        } while (FindNextFileW(find, &data) || (error = GetLastError()) != ERROR_NO_MORE_FILES);
        FindClose(find);
        if (error != ERROR_NO_MORE_FILES)
            SkipUnread(path, error);
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
        for (const Entry &e : entries) {
            const std::string inner = path + "/" + e.name;
            if (e.attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                Skip(inner, "link not followed");
            else if (e.attributes & FILE_ATTRIBUTE_DIRECTORY)
                EnterFolder(inner);
            else
                Consider(inner, false);
        }
    }

    void EnterFolder(const std::string &path)
    {
        const HANDLE folder = OpenEntry(path, true);
        BY_HANDLE_FILE_INFORMATION info;
        const bool known = folder != INVALID_HANDLE_VALUE && GetFileInformationByHandle(folder, &info);
        const DWORD error = GetLastError();
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(folder);
        if (!known)
            return SkipUnread(path, error);
        if (IdOf(info) == exclude)
            return;
        if (Holds(folders, IdOf(info)))
            return Skip(path, "link to a folder searched already");
        folders.push_back(IdOf(info));
        Search(path);
    }
};

}  // namespace

FileId IdOfFolder(const OutputFolder &folder)
{
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(folder.handle, &info);
    return IdOf(info);
}

ArchiveContents FindLibraries(const std::vector<std::string> &paths, FileId exclude)
{
    Walk walk{exclude, {}, {}, {}, 0, 0};
    for (const std::string &path : paths) {
        const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            walk.SkipUnread(path, GetLastError());
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            size_t slash = path.size();
            while (slash > 0 && !IsSeparator(path[slash - 1]))
                --slash;
            walk.prefix = slash;
            walk.Consider(path, true);
        } else {
            std::string trimmed = path;
            while (trimmed.size() > 1 && IsSeparator(trimmed.back()) && trimmed[trimmed.size() - 2] != ':')
                trimmed.pop_back();
            walk.prefix = trimmed.size() + (IsSeparator(trimmed.back()) ? 0 : 1);
            const size_t before = walk.contents.skipped.size();
            walk.EnterFolder(trimmed);
            // The folder given is searched once, whatever it was reached by; it is no link found.
            if (walk.contents.skipped.size() > before &&
                walk.contents.skipped[before].reason == "link to a folder searched already" &&
                walk.contents.skipped[before].path == trimmed)
                walk.contents.skipped.erase(walk.contents.skipped.begin() + static_cast<std::ptrdiff_t>(before));
        }
        ++walk.given;
    }
    return walk.contents;
}
