#pragma once
// The folder a conversion writes into. It is opened once; every file is then made inside it by
// name (never by a path), as a new file that cannot be a planted link, and given its name only
// once written (linked, or renamed over an older entry), so nothing outside the folder is
// written whatever the names hold, and a reader never sees a half-written file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Closed when it goes, on every way out; CloseOutputFolder closes it sooner.
struct OutputFolder {
    int fd = -1;

    OutputFolder() = default;
    OutputFolder(OutputFolder &&other) noexcept : fd(other.fd) { other.fd = -1; }
    OutputFolder &operator=(OutputFolder &&other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }
    ~OutputFolder();
};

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

// Removes the file `name` of the folder, one this run wrote; nothing else is touched.
void RemoveFolderFile(const OutputFolder &folder, const std::string &name);

// WriteFolderFile for text; with `keepSame`, a file that already holds exactly `text` is left
// as it is (its time too).
bool WriteFolderText(const OutputFolder &folder, const std::string &name, const std::string &text, bool keepSame,
                     std::string &why);
