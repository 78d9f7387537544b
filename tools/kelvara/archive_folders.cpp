#include "archive_folders.h"

#include <cctype>
#include <set>

#include "safe_names.h"

namespace {

std::vector<std::string> Split(const std::string &path)
{
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty())
            parts.push_back(part);
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

std::string Joined(const std::vector<std::string> &parts)
{
    std::string path;
    for (const std::string &part : parts)
        path += (path.empty() ? "" : "/") + part;
    return path;
}

std::string Folded(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsInLibraryExtension(const std::string &name)
{
    static const char extension[] = ".kqlib";
    const size_t n = sizeof extension - 1;
    if (name.size() <= n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != extension[i])
            return false;
    return true;
}

// The parts wanted, made safe and without .kqlib; unique across the archive comes next.
std::vector<std::string> Finished(std::vector<std::string> parts)
{
    if (parts.empty())
        parts.push_back("");
    std::string &last = parts.back();
    if (EndsInLibraryExtension(last))
        last.resize(last.size() - 6);
    for (std::string &part : parts)
        part = SafeStem(part);
    return parts;
}

std::vector<std::string> Unique(const std::vector<std::vector<std::string>> &wanted)
{
    std::set<std::string> taken = {"index.html", "manifest.json"};
    std::vector<std::string> folders;
    for (std::vector<std::string> parts : wanted) {
        const std::string base = parts.back();
        for (int n = 2; !taken.insert(Folded(Joined(parts))).second; ++n)
            parts.back() = base + "-" + std::to_string(n);
        folders.push_back(Joined(parts));
    }
    return folders;
}

}  // namespace

std::vector<std::string> LibraryFolders(const std::vector<LibraryPlace> &places, bool severalPaths)
{
    std::vector<std::vector<std::string>> wanted;
    for (const LibraryPlace &place : places) {
        std::vector<std::string> parts;
        const std::vector<std::string> given = Split(place.given);
        // A library given itself is its own name; one in a folder given is below it, under
        // the folder's own name when there are several PATHs.
        if ((place.under.empty() || severalPaths) && !given.empty())
            parts.push_back(given.back());
        for (const std::string &part : Split(place.under))
            parts.push_back(part);
        wanted.push_back(Finished(parts));
    }
    return Unique(wanted);
}

std::vector<std::string> LibraryFoldersOfPaths(const std::vector<std::string> &paths)
{
    std::set<std::string> roots;
    bool allInFolders = true;
    for (const std::string &path : paths) {
        const std::vector<std::string> parts = Split(path);
        roots.insert(parts.empty() ? "" : parts[0]);
        allInFolders = allInFolders && parts.size() > 1;
    }
    const bool oneFolder = roots.size() == 1 && allInFolders;
    std::vector<std::vector<std::string>> wanted;
    for (const std::string &path : paths) {
        std::vector<std::string> parts = Split(path);
        if (oneFolder)
            parts.erase(parts.begin());
        wanted.push_back(Finished(parts));
    }
    return Unique(wanted);
}
