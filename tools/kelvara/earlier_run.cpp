#include "earlier_run.h"

#include <cerrno>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A manifest far larger than any run writes is not read.
constexpr off_t ManifestLimit = off_t(1) << 30;

bool IsPlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The manifest.json of `folder` parsed, or a discarded value when there is none to read (a
// link of that name is not followed).
nlohmann::json ReadManifest(int folder)
{
    const int fd = ::openat(folder, "manifest.json", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    struct stat st;
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < ManifestLimit;
    if (ok) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (ok && got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            got += ok ? static_cast<size_t>(n) : 0;
        }
    }
    ::close(fd);
    return ok ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
}

void AddName(std::vector<std::string> &names, const nlohmann::json &value)
{
    if (value.is_string() && IsPlainName(value.get_ref<const std::string &>()))
        names.push_back(value.get<std::string>());
}

// The folder `relative` (plain names joined by '/') opened part by part, following no link and
// making nothing. False when any part is missing, a link or no folder.
bool OpenExisting(const OutputFolder &top, const std::string &relative, OutputFolder &out)
{
    int at = top.fd;
    OutputFolder part;
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        const std::string name = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!IsPlainName(name))
            return false;
        OutputFolder next;
        next.fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next.fd < 0)
            return false;
        part = std::move(next);
        at = part.fd;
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
    const nlohmann::json manifest = ReadManifest(folder.fd);
    if (!manifest.is_object())
        return names;
    if (const auto pdf = manifest.find("pdf"); pdf != manifest.end())
        AddName(names, *pdf);
    const auto graphics = manifest.find("graphics");
    if (graphics == manifest.end() || !graphics->is_array())
        return names;
    for (const nlohmann::json &g : *graphics) {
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
    const nlohmann::json manifest = ReadManifest(top.fd);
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
    RemoveUnclaimed(folder, EarlierFiles(folder), {});
    RemoveFolderFile(folder, "manifest.json");
    RemoveFolderFile(folder, "index.html");
    CloseOutputFolder(folder);
    // The folder itself, when nothing else is in it: from its parent, by its last name.
    const size_t slash = relative.rfind('/');
    OutputFolder parent;
    if (slash == std::string::npos || OpenExisting(top, relative.substr(0, slash), parent))
        ::unlinkat(slash == std::string::npos ? top.fd : parent.fd,
                   relative.substr(slash == std::string::npos ? 0 : slash + 1).c_str(), AT_REMOVEDIR);
}
