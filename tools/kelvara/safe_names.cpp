#include "safe_names.h"

#include <unordered_set>

namespace {

bool KeptAsIs(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '(' || c == ')' || c == '+' || c == ',';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = Lower(c);
    return out;
}

// Windows opens a device for these names whatever extension follows them.
bool IsDeviceName(std::string_view stem)
{
    const std::string base = Folded(stem.substr(0, stem.find('.')));
    if (base == "con" || base == "prn" || base == "aux" || base == "nul")
        return true;
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '0' &&
           base[3] <= '9';
}

}  // namespace

std::string SafeStem(std::string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    name = name.substr(0, name.find('\0'));  // a name ends at its first NUL
    // Windows drops trailing dots and spaces; a leading dot hides a file, and "." and ".." name
    // folders. Padding around a name is no part of it.
    const size_t first = name.find_first_not_of(". ");
    name = first == std::string_view::npos ? std::string_view() : name.substr(first);
    name = name.substr(0, name.find_last_not_of(". ") + 1);

    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (KeptAsIs(c))
            out += ch;
        else if (c >= 0x80) {
            // 8-bit characters keep their byte value, so that names differing only there
            // stay apart without guessing a code page.
            out += '_';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else
            out += '_';  // separators, controls, spaces and every character a shell or a
                         // file system treats specially
    }

    // A leading dash reads as an option to the tools a user runs on the files.
    if (!out.empty() && out[0] == '-')
        out[0] = '_';
    if (out.size() > SafeStemLimit) {
        out.resize(SafeStemLimit);
        while (out.back() == '.')
            out.pop_back();
    }
    if (out.empty())
        out = "unnamed";
    if (IsDeviceName(out))
        out.insert(out.find('.') == std::string::npos ? out.size() : out.find('.'), 1, '_');
    return out;
}

std::vector<std::string> UniqueStems(const std::vector<std::string> &names)
{
    std::vector<std::string> stems;
    stems.reserve(names.size());
    std::unordered_set<std::string> taken;
    for (const std::string &name : names) {
        const std::string base = SafeStem(name);
        std::string stem = base;
        for (int n = 2; !taken.insert(Folded(stem)).second; ++n)
            stem = base + "-" + std::to_string(n);
        stems.push_back(std::move(stem));
    }
    return stems;
}
