#include "archive_folders.h"

#include <set>
#include <strings.h>

#include "file_names.h"

namespace {

std::string Joined(const std::vector<std::string> &parts)
{
    std::string path;
    for (const std::string &part : parts)
        path += (path.empty() ? "" : "/") + part;
    return path;
}

}  // namespace

// The parts of a library's folder: its path below the PATH given (with several PATHs, below
// that PATH's own name), its ending .kqlib dropped, each part made safe as file names are.
std::vector<std::string> FolderParts(const std::vector<std::string> &paths, const FoundLibrary &found, NameRule rule)
{
    std::vector<std::string> parts;
    // A library given itself is its own name; one found in a folder given is below it.
    const bool givenItself = found.path == paths[found.given];
    if (paths.size() > 1 && !givenItself) {
        std::string given = paths[found.given];
        while (given.size() > 1 && given.back() == '/')
            given.pop_back();
        const size_t slash = given.rfind('/');
        parts.push_back(slash == std::string::npos || given.size() == 1 ? given : given.substr(slash + 1));
    }
    for (size_t start = 0;;) {
        const size_t slash = found.under.find('/', start);
        parts.push_back(found.under.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string &last = parts.back();
    if (last.size() > 6 && strcasecmp(last.c_str() + last.size() - 6, ".kqlib") == 0)
        last.resize(last.size() - 6);
    for (std::string &part : parts)
        part = rule == NameRule::Ascii ? AsciiFileStem(part) : FileStem(part);
    return parts;
}

// Each library's folder, in the order found. Two that come to the same folder (letter case
// aside, as Windows and macOS compare names) are told apart as graphic files are: the later one
// found takes "-2", "-3", ... on its last part. The archive's own two files are never taken.
std::vector<std::string> LibraryFolders(const std::vector<std::vector<std::string>> &wanted, NameRule rule)
{
    std::set<std::string> taken = {"index.html", "manifest.json"};
    std::vector<std::string> folders;
    for (std::vector<std::string> parts : wanted) {
        const std::string base = parts.back();
        for (int n = 2; !taken.insert(FileNameKey(Joined(parts), rule)).second; ++n)
            parts.back() = base + "-" + std::to_string(n);
        folders.push_back(Joined(parts));
    }
    return folders;
}

// From a library's folder back to the archive's index.html.
std::string ArchiveIndexFrom(const std::string &folder)
{
    std::string up = "../";
    for (char c : folder)
        if (c == '/')
            up += "../";
    return up + "index.html";
}
