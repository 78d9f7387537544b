/*
 * Converts between UTF-8 bytes and code points in both directions. CodePoints walks a byte string
 * by calling NextUtf8 at an offset and advancing by the length it returns, while Utf8Of appends
 * through PutUtf8. Neither direction reports failure: what is malformed becomes U+FFFD, so such
 * bytes do not survive a round trip.
 */
#include "utf8.h"

void PutUtf8(std::string &out, char32_t cp)
{
    if ((cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// `at` must be below text.size(): the lead byte is read before any length is checked.
Utf8Step NextUtf8(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1, true};
    // Length 1 makes a caller resume at the very next byte: E2 82 41 gives U+FFFD twice, then 'A'.
    const Utf8Step bad{0xFFFD, 1, false};
    size_t length;
    char32_t cp, least;
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return bad;
    }
    if (text.size() - at < length)
        return bad;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return bad;
        cp = cp << 6 | (byte(at + i) & 0x3F);
    }
    // Catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below the 0x800
    // that three bytes need.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return bad;
    return {cp, length, true};
}

std::u32string CodePoints(std::string_view text)
{
    std::u32string out;
    for (size_t at = 0; at < text.size();) {
        const Utf8Step step = NextUtf8(text, at);
        out += step.cp;
        at += step.length;
    }
    return out;
}

std::string Utf8Of(std::u32string_view cps)
{
    std::string out;
    for (const char32_t cp : cps)
        PutUtf8(out, cp);
    return out;
}
