#pragma once
// Where an archive conversion puts each library: a folder of the output folder that follows
// the library's path below the PATH given. Plain names in, names out: the native command and
// the web module lay an archive out alike.

#include <string>
#include <vector>

#include "archive_walk.h"
#include "file_names.h"

// The parts of a library's folder: its path below the PATH given (with several PATHs, below
// that PATH's own name), its ending .kqlib dropped, each part made safe as file names are by
// the rule.
std::vector<std::string> FolderParts(const std::vector<std::string> &paths, const FoundLibrary &found, NameRule rule);

// Each library's folder, in the order found, from the parts each wants; two that come to the
// same folder, letter case aside (as the rule compares names), are told apart by "-2", "-3",
// ... on the last part.
std::vector<std::string> LibraryFolders(const std::vector<std::vector<std::string>> &wanted, NameRule rule);

// From a library's folder back to the archive's index.html.
std::string ArchiveIndexFrom(const std::string &folder);
