#pragma once
// What convert asks of a path it is given: whether it is a folder (an archive), and when a
// library last changed (for --update). Paths are UTF-8; links are followed, as opening them does.

#include <cstdint>
#include <optional>
#include <string>

#include "output_folder.h"

bool IsFolder(const std::string &path);

// In the units of FolderFileModified; none when the file cannot be looked at.
std::optional<FileTime> ModifiedTime(const std::string &path);

// The file's size in bytes; -1 when it cannot be looked at.
int64_t FileSize(const std::string &path);
