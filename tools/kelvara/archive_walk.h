#pragma once
// Finding the libraries of an archive: the paths given, folders searched all the way down.
// A library is known by its first bytes, whatever its name. Links are followed only where they
// stay inside the folder given and do not lead back to a folder already searched, so that a
// tree of links can neither leave it nor loop.

#include <string>
#include <cstdint>
#include <vector>

#include "output_folder.h"

struct SkippedFile {
    std::string path;
    std::string reason;   // "not a library", "link leaves the folder", strerror text, ...
    bool unread = false;  // it could not be read, so the run is not whole
};

struct FoundLibrary {
    std::string path;   // as found: the PATH given, and below a folder its names
    std::string under;  // the path below the PATH given ("clipart/animals.kqlib"); a file given: its name
    size_t given = 0;   // which of the PATHs it was found in
};

struct ArchiveContents {
    std::vector<FoundLibrary> libraries;  // in the order given, each folder's names sorted
    std::vector<SkippedFile> skipped;
};

// A file as the system knows it, whatever its name: device and inode; on Windows the volume's
// serial number and the file's index.
struct FileId {
    uint64_t device;
    uint64_t inode;
    friend bool operator==(const FileId &, const FileId &) = default;
};

// The output folder's.
FileId IdOfFolder(const OutputFolder &folder);

// Searches `paths`. The folder `exclude` (the output folder) is passed over, as if absent.
ArchiveContents FindLibraries(const std::vector<std::string> &paths, FileId exclude);
