#include "html_text.h"

#include "name_text.h"

std::string FileUrl(const std::string &name)
{
    std::string out;
    PutFileUrl(out, name);
    return out;
}

void PutFileUrl(std::string &out, const std::string &name)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

std::string HtmlText(const std::string &name) { return MarkupEscaped(VisibleName(name)); }
