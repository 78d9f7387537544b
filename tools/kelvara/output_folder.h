#pragma once
// The folder a conversion writes into. It is opened once; every file is then made inside it by
// name (never by a path), as a new file that cannot be a planted link, and given its name only
// once written (linked, or renamed over an older entry), so nothing outside the folder is
// written whatever the names hold, and a reader never sees a half-written file.

#include <cstdint>
#include <functional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

// Closed when it goes, on every way out; CloseOutputFolder closes it sooner.
struct OutputFolder {
#ifdef _WIN32
    void *handle = nullptr;  // held open without sharing deletion: not renamed or removed meanwhile
    std::wstring path;       // with its trailing backslash; a file is this and its name
#else
    int fd = -1;
#endif

    OutputFolder() = default;
    OutputFolder(OutputFolder &&other) noexcept { *this = std::move(other); }
    OutputFolder &operator=(OutputFolder &&other) noexcept
    {
#ifdef _WIN32
        std::swap(handle, other.handle);
        std::swap(path, other.path);
#else
        std::swap(fd, other.fd);
#endif
        return *this;
    }
    ~OutputFolder();
};

// A file's last change, in the system's own units: only ever compared with another.
using FileTime = int64_t;

// Opens `path` as a folder, making it (and missing parents) first. False and `why` on failure.
bool OpenOutputFolder(const std::string &path, OutputFolder &folder, std::string &why);
void CloseOutputFolder(OutputFolder &folder);

// Opens the folder `name` inside `parent`, making it when missing; a link of that name is not
// followed but fails. False and `why` on failure.
bool OpenFolderIn(const OutputFolder &parent, const std::string &name, OutputFolder &folder, std::string &why);

// Writes `bytes` as the file `name` of the folder, replacing a file of that name (a link of
// that name is replaced, not followed). `name` must be a plain file name: not empty, not "."
// or "..", no '/'. Safe to call from several threads. False and `why` on failure.
bool WriteFolderFile(const OutputFolder &folder, const std::string &name, const std::vector<uint8_t> &bytes,
                     std::string &why);

// WriteFolderFile for a file whose bytes `fill` writes into the descriptor it is given (false,
// with errno set, when it cannot); it may be called a second time where the first way fails.
using FileFill = std::function<bool(int fd)>;
bool WriteFolderFileFilled(const OutputFolder &folder, const std::string &name, const FileFill &fill,
                           std::string &why);

// Removes the file `name` of the folder, one this run wrote; nothing else is touched.
void RemoveFolderFile(const OutputFolder &folder, const std::string &name);

// The folder `name` inside `parent` when it is there, neither made nor followed when a link.
bool OpenExistingFolderIn(const OutputFolder &parent, const std::string &name, OutputFolder &folder);

// Removes the folder `name` of `parent` when it is empty; nothing else is touched.
void RemoveEmptyFolderIn(const OutputFolder &parent, const std::string &name);

// The regular file `name` of the folder opened for reading (a link of that name is not
// followed); -1 when there is none. The caller closes it.
int OpenFolderFileToRead(const OutputFolder &folder, const std::string &name);

// When the regular file `name` of the folder (not a link) last changed; false when there is none.
bool FolderFileModified(const OutputFolder &folder, const std::string &name, FileTime &modified);

// A plain file name: not empty, not "." or "..", no separator or NUL.
bool IsPlainName(const std::string &name);

// WriteFolderFile for text; with `keepSame`, a file that already holds exactly `text` is left
// as it is (its time too).
bool WriteFolderText(const OutputFolder &folder, const std::string &name, const std::string &text, bool keepSame,
                     std::string &why);

// Text made a piece at a time: the maker hands each piece, in order, to `put`, and may be run
// more than once (to compare with the file there, then to write).
using TextPut = std::function<void(std::string_view piece)>;
using TextMaker = std::function<void(const TextPut &put)>;

// WriteFolderText for text that is written as it is made, never held whole.
bool WriteFolderText(const OutputFolder &folder, const std::string &name, const TextMaker &make, bool keepSame,
                     std::string &why);
