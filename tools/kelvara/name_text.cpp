/*
 * Turns 8-bit names into displayable UTF-8 and, as a separate step, escapes text for markup.
 * VisibleName leaves markup characters alone, so a name bound for a page needs MarkupEscaped as
 * well.
 */
#include "name_text.h"

#include <cstdint>

namespace {

// 0x80..0x9F; the five bytes windows-1252 leaves undefined keep their C1 control characters.
constexpr uint16_t high1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are the longest form here, enough up to 0xFFFF: 0x20AC becomes E2 82 AC.
void PutUtf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

uint32_t CodePoint(unsigned char c) { return c >= 0x80 && c < 0xA0 ? high1252[c - 0x80] : c; }

}  // namespace

std::string VisibleName(std::string_view name)
{
    std::string out;
    for (const char ch : name) {
        // Where char is signed, a byte such as 0x80 would be negative and pass for a control
        // character.
        const auto c = static_cast<unsigned char>(ch);
        // 0x0A ends as U+240A, 0x80 as U+20AC, and 0x81, which the table maps to itself, as
        // U+FFFD.
        const uint32_t cp = CodePoint(c);
        // The bytes windows-1252 leaves undefined are C1 controls: a replacement character.
        PutUtf8(out, c < 0x20 ? 0x2400 + c : c == 0x7F ? 0x2421 : cp >= 0x80 && cp < 0xA0 ? 0xFFFD : cp);
    }
    return out;
}

std::string MarkupEscaped(const std::string &utf8)
{
    std::string out;
    // Going by bytes is enough: UTF-8 sequences beyond ASCII contain no byte below 0x80.
    for (const char ch : utf8) {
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
