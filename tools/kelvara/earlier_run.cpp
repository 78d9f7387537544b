/*
 * Reads back the manifest.json of an earlier run and deletes what it lists. Both readers go
 * through ReadManifest, which turns a failed open, read or parse into a discarded value, so bad
 * input ends as an empty list instead of an exception. The names from EarlierFiles feed
 * RemoveUnclaimed, which deletes those missing from the claimed set. RemoveEarlierLibrary does the
 * same for a whole library folder, with nothing claimed. The old manifest must be read before it
 * is deleted or replaced, since it is the sole source of the names.
 */
#include "earlier_run.h"

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unistd.h>

namespace {

// A manifest far larger than any run writes is not read.
constexpr size_t ManifestLimit = size_t(1) << 30;

// The manifest.json of `folder` parsed, or a discarded value when there is none to read (a
// link of that name is not followed).
nlohmann::json ReadManifest(const OutputFolder &folder)
{
    const nlohmann::json none(nlohmann::json::value_t::discarded);
    const int fd = OpenFolderFileToRead(folder, "manifest.json");
    if (fd < 0)
        return none;
    std::string text;
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Checked before the append, so the text stays below the limit. A read error or an
        // oversized file clears ok, and the part already read is then not parsed; a read of 0
        // bytes is the normal end.
        ok = n >= 0 && text.size() + static_cast<size_t>(n) < ManifestLimit;
        if (!ok || n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // The false turns off parse exceptions: malformed text gives a discarded value, which fails
    // the callers' is_object test.
    return ok ? nlohmann::json::parse(text, nullptr, false) : none;
}

void AddName(std::vector<std::string> &names, const nlohmann::json &value)
{
    // The type test must come first, because get_ref throws on a value that is not a string.
    if (value.is_string() && IsPlainName(value.get_ref<const std::string &>()))
        names.push_back(value.get<std::string>());
}

// The folder `relative` (plain names joined by '/') opened part by part, following no link and
// making nothing. False when any part is missing, a link or no folder.
bool OpenExisting(const OutputFolder &top, const std::string &relative, OutputFolder &out)
{
    const OutputFolder *at = &top;
    OutputFolder part;
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        // For "a/b" the first pass takes "a" and moves start to 2; the second finds no slash,
        // takes "b" and ends the loop.
        const std::string name = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Opened into its own variable because from the second pass on `at` points to `part`,
        // which must stay the parent until the child is open.
        OutputFolder next;
        if (!OpenExistingFolderIn(*at, name, next))
            return false;
        part = std::move(next);
        at = &part;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    out = std::move(part);
    return true;
}

}  // namespace

std::vector<std::string> EarlierFiles(const OutputFolder &folder)
{
    std::vector<std::string> names;
    const nlohmann::json manifest = ReadManifest(folder);
    if (!manifest.is_object())
        return names;
    if (const auto pdf = manifest.find("pdf"); pdf != manifest.end())
        AddName(names, *pdf);
    const auto graphics = manifest.find("graphics");
    if (graphics == manifest.end() || !graphics->is_array())
        return names;
    for (const nlohmann::json &g : *graphics) {
        // A graphic that is no object, or has no files object, is skipped and the others still
        // count.
        const auto files = g.is_object() ? g.find("files") : g.end();
        if (g.is_object() && files != g.end() && files->is_object())
            for (const nlohmann::json &name : *files)
                AddName(names, name);
    }
    return names;
}

void RemoveUnclaimed(const OutputFolder &folder, const std::vector<std::string> &earlier,
                     const std::set<std::string> &claimed)
{
    for (const std::string &name : earlier)
        if (!claimed.count(name) && name != "manifest.json" && name != "index.html")
            RemoveFolderFile(folder, name);
}

std::vector<EarlierLibrary> EarlierLibraries(const OutputFolder &top)
{
    std::vector<EarlierLibrary> libraries;
    const nlohmann::json manifest = ReadManifest(top);
    const auto listed = manifest.is_object() ? manifest.find("libraries") : manifest.end();
    if (!manifest.is_object() || listed == manifest.end() || !listed->is_array())
        return libraries;
    for (const nlohmann::json &l : *listed) {
        if (!l.is_object())
            continue;
        const auto path = l.find("path"), folder = l.find("folder");
        if (path != l.end() && path->is_string() && folder != l.end() && folder->is_string())
            libraries.push_back({path->get<std::string>(), folder->get<std::string>()});
    }
    return libraries;
}

void RemoveEarlierLibrary(const OutputFolder &top, const std::string &relative)
{
    OutputFolder folder;
    if (!OpenExisting(top, relative, folder))
        return;
    // With an empty claimed set every listed file goes. The manifest supplies that list, so it is
    // removed only afterwards.
    RemoveUnclaimed(folder, EarlierFiles(folder), {});
    RemoveFolderFile(folder, "manifest.json");
    RemoveFolderFile(folder, "index.html");
    CloseOutputFolder(folder);
    // The folder itself, when nothing else is in it: from its parent, by its last name.
    const size_t slash = relative.rfind('/');
    // For "a/b" the parent is "a" and the name "b"; for "b" alone the top folder is the parent and
    // nothing more is opened.
    OutputFolder parent;
    if (slash == std::string::npos || OpenExisting(top, relative.substr(0, slash), parent))
        RemoveEmptyFolderIn(slash == std::string::npos ? top : parent,
                            relative.substr(slash == std::string::npos ? 0 : slash + 1));
}
