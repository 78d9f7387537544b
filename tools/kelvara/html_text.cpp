/*
 * Percent-encodes names and paths for URLs and escapes UTF-8 text for HTML. PutFileUrl does the
 * encoding for both FileUrl and PathBytes, so a '/' inside a name becomes %2F, while PathBytes
 * splits at each '/' and puts it back as it is.
 */
#include "html_text.h"

#include "shown_text.h"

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
        // Unsigned, since a negative char would index `hex` out of range: byte 0xE9 gives "%E9".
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

std::string PathBytes(const std::string &path)
{
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        PutFileUrl(out, path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return out;
        out += '/';
        start = slash + 1;
    }
}

std::string HtmlText(const std::string &text) { return MarkupEscaped(ShownText(text)); }
