/*
 * Makes text fit to show in one pass over its UTF-8, replacing controls and broken sequences and
 * copying other characters byte for byte. Names are decoded from their code page first; markup
 * escaping is a separate step for the caller.
 */
#include "shown_text.h"

#include "code_page.h"
#include "utf8.h"

std::string ShownText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const Utf8Step step = NextUtf8(utf8, at);
        const char32_t cp = step.cp;
        // Validity comes first, so `cp` is used only from a well-formed sequence; 0x1B, for
        // instance, becomes U+241B.
        if (!step.valid)
            PutUtf8(out, 0xFFFD);
        else if (cp < 0x20)
            PutUtf8(out, 0x2400 + cp);
        else if (cp == 0x7F)
            PutUtf8(out, 0x2421);
        else if (cp >= 0x80 && cp < 0xA0)
            PutUtf8(out, 0xFFFD);
        else
            out.append(utf8.substr(at, step.length));
        at += step.length;
    }
    return out;
}

std::string ShownName(std::string_view bytes, int codePage) { return ShownText(DecodeName(bytes, codePage)); }

std::string MarkupEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}
