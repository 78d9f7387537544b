#include "json_text.h"

#include <cstdio>

std::string JsonStringOfBytes(std::string_view bytes)
{
    std::string out;
    PutJsonString(out, bytes);
    return out;
}

void PutJsonString(std::string &out, std::string_view bytes)
{
    out += '"';
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    out += '"';
}
