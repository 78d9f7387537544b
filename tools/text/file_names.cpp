#include "file_names.h"

#include <algorithm>
#include <unordered_set>

#include "unicode.h"
#include "utf8.h"

namespace {

constexpr char32_t Replacement = '_';

bool Forbidden(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == '/' || cp == '\\' || cp == ':' || cp == '*' ||
           cp == '?' || cp == '"' || cp == '<' || cp == '>' || cp == '|';
}

bool Padding(char32_t cp) { return cp == ' ' || cp == '.'; }

char32_t AsciiLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Windows opens a device for these names, whatever extension follows them.
bool IsDeviceName(std::u32string_view base)
{
    std::u32string b;
    for (const char32_t c : base)
        b += AsciiLower(c);
    if (b == U"con" || b == U"prn" || b == U"aux" || b == U"nul" || b == U"conin$" || b == U"conout$")
        return true;
    const bool digit = b.size() == 4 && ((b[3] >= '0' && b[3] <= '9') || b[3] == U'\u00B9' || b[3] == U'\u00B2' ||
                                         b[3] == U'\u00B3');
    return digit && (b.starts_with(U"com") || b.starts_with(U"lpt"));
}

// Where a device name at the start of `stem` ends (the '_' goes there), or npos when none.
size_t DeviceEnd(std::u32string_view stem)
{
    size_t end = std::min(stem.find('.'), stem.size());
    while (end > 0 && stem[end - 1] == ' ')
        --end;
    return IsDeviceName(stem.substr(0, end)) ? end : std::u32string_view::npos;
}

bool KeptAsAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '(' || c == ')' || c == '+' || c == ',';
}

}  // namespace

std::string FileStem(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::u32string cps = Nfc(CodePoints(text));
    for (char32_t &c : cps)
        if (Forbidden(c))
            c = Replacement;
    // Windows drops trailing dots and spaces; a leading dot hides a file, and "." and ".." name
    // folders. Padding around a name is no part of it.
    const auto trim = [](std::u32string &s) {
        size_t first = 0;
        while (first < s.size() && Padding(s[first]))
            ++first;
        size_t end = s.size();
        while (end > first && Padding(s[end - 1]))
            --end;
        s = s.substr(first, end - first);
    };
    trim(cps);
    if (cps.size() > FileStemLimit) {
        size_t cut = FileStemLimit;
        while (cut > 0 && CombiningClass(cps[cut]) != 0)
            --cut;
        cps.resize(cut);
        trim(cps);
    }
    // A leading dash reads as an option to the tools a user runs on the files.
    if (!cps.empty() && cps[0] == '-')
        cps[0] = Replacement;
    if (cps.empty())
        cps = U"unnamed";
    if (const size_t at = DeviceEnd(cps); at != std::u32string::npos)
        cps.insert(at, 1, Replacement);
    return Utf8Of(cps);
}

std::string AsciiFileStem(std::string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    name = name.substr(0, name.find('\0'));
    const size_t first = name.find_first_not_of(". ");
    name = first == std::string_view::npos ? std::string_view() : name.substr(first);
    name = name.substr(0, name.find_last_not_of(". ") + 1);

    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (KeptAsAscii(c)) {
            out += ch;
        } else if (c >= 0x80) {
            // 8-bit characters keep their byte value, so that names differing only there
            // stay apart without a code page.
            out += '_';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += '_';  // separators, controls, spaces and every character a shell or a file
                         // system treats specially
        }
    }
    if (!out.empty() && out[0] == '-')
        out[0] = '_';
    if (out.size() > FileStemLimit) {
        out.resize(FileStemLimit);
        while (out.back() == '.')
            out.pop_back();
    }
    if (out.empty())
        out = "unnamed";
    if (const size_t at = DeviceEnd(CodePoints(out)); at != std::u32string::npos)
        out.insert(at, 1, '_');
    return out;
}

std::string FileNameKey(std::string_view stem, NameRule rule)
{
    std::u32string cps = CodePoints(stem);
    for (char32_t &c : cps)
        c = rule == NameRule::Ascii ? AsciiLower(c) : SimpleFold(c);
    return Utf8Of(rule == NameRule::Ascii ? cps : Nfc(cps));
}

std::vector<std::string> UniqueFileStems(const std::vector<std::string> &names, NameRule rule)
{
    std::vector<std::string> stems;
    stems.reserve(names.size());
    std::unordered_set<std::string> taken;
    for (const std::string &name : names) {
        const std::string base = rule == NameRule::Ascii ? AsciiFileStem(name) : FileStem(name);
        std::string stem = base;
        for (int n = 2; !taken.insert(FileNameKey(stem, rule)).second; ++n)
            stem = base + "-" + std::to_string(n);
        stems.push_back(std::move(stem));
    }
    return stems;
}
