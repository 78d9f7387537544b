/*
 * Builds a JSON string literal by stepping through the text one UTF-8 character or undecodable
 * byte at a time; the returning form wraps the appending one.
 */
#include "json_text.h"

#include <cstdio>

#include "utf8.h"

std::string JsonString(std::string_view text)
{
    std::string out;
    PutJsonString(out, text);
    return out;
}

void PutJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (size_t at = 0; at < text.size();) {
        const Utf8Step step = NextUtf8(text, at);
        const char32_t cp = step.valid ? step.cp : 0xDC00 + static_cast<unsigned char>(text[at]);
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || !step.valid) {
            // Six characters and the terminating null fit: the largest value here is 0xDCFF, from
            // byte 0xFF, so four hex digits suffice.
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(cp));
            out += esc;
        } else {
            out.append(text.substr(at, step.length));
        }
        at += step.length;
    }
    out += '"';
}
