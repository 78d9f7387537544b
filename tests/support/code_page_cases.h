#pragma once
// What a name's bytes in a code page decode to, held against every build's converter: iconv on
// Linux and MultiByteToWideChar under Wine (the same table), TextDecoder through the web module.
// The expected text is written as Unicode escapes, apart from any converter.

#include <string>
#include <vector>

#include "code_page.h"
#include "utf8.h"

namespace code_page_cases {

struct Case {
    int codePage;
    std::string bytes;
    std::u32string text;
};

// windows-1252 as Windows defines it: 0x80-0x9F, the five it leaves undefined as the C1
// controls of their number; the rest is Latin-1.
inline char32_t Windows1252(unsigned char b)
{
    static const char32_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
}

inline std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int b = 0x20; b <= 0xFF; ++b)
        cases.push_back({1252, std::string(1, static_cast<char>(b)), std::u32string(1, Windows1252(static_cast<unsigned char>(b)))});
    const std::vector<Case> names = {
        {1252, "B\xFCro Clip-Art", U"B\u00FCro Clip-Art"},
        {1252, "Caf\xE9 cr\xE8me", U"Caf\u00E9 cr\u00E8me"},
        {1252, "Stra\xDF" "e \x80", U"Stra\u00DFe \u20AC"},
        {1250, "\xA3\xF3" "d\x9F \xB9\xEA", U"\u0141\u00F3d\u017A \u0105\u0119"},  // Łódź ąę
        {1250, "\x81\x83", U"\u0081\u0083"},                                          // unassigned
        {1251, "\xCA\xEB\xE8\xEF\xE0\xF0\xF2", U"\u041A\u043B\u0438\u043F\u0430\u0440\u0442"},  // Клипарт
        {1251, "\x98", U"\u0098"},
        {1253, "\xC5\xEB\xEB\xDC\xE4\xE1", U"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1"},  // Ελλάδα
        {1253, "a\xAA" "b", U"a\uFFFDb"},  // above 0x9F nothing stands for an unassigned byte
        {1255, "\xCA", U"\u05BA"},
        {874, "\xA1\x80", U"\u0E01\u20AC"},
        {437, "\x80\xB0", U"\u00C7\u2591"},
        {850, "\x80\xD5", U"\u00C7\u0131"},
        {932, "\x93\xFA\x96{", U"\u65E5\u672C"},                                        // 日本
        {932, "\x83N\x83\x8A\x83" "b\x83v", U"\u30AF\u30EA\u30C3\u30D7"},               // クリップ
        {932, "\xB8\xD8\xAF\xCC\xDF", U"\uFF78\uFF98\uFF6F\uFF8C\uFF9F"},               // halfwidth
        {932, "\x93\xFA\x93", U"\u65E5\uFFFD"},   // a lead byte cut off by the field's end
        {932, "\x82 a", U"\uFFFD a"},            // a lead byte before a byte that ends no pair
        {932, "\x80", U"\u0080"},
        {936, "\xD6\xD0\xCE\xC4\x80", U"\u4E2D\u6587\u20AC"},                           // 中文€
        {936, "\xD6", U"\uFFFD"},
        {949, "\xC7\xD1\xB1\xB9", U"\uD55C\uAD6D"},                                     // 한국
        {950, "\xA4\xA4\xA4\xE5", U"\u4E2D\u6587"},                                     // 中文
        {950, "\xA4", U"\uFFFD"},
    };
    cases.insert(cases.end(), names.begin(), names.end());
    return cases;
}

// Labels and what they name; 0: refused.
struct Label {
    const char *label;
    int number;
};
inline constexpr Label labels[] = {
    {"1251", 1251}, {"cp1251", 1251}, {"CP1251", 1251}, {"windows-1251", 1251}, {"Windows-1251", 1251},
    {"874", 874},   {"cp932", 932},   {"windows-936", 936}, {"949", 949},   {"950", 950},
    {"437", 437},   {"cp850", 850},   {"1258", 1258},
    {"1259", 0},    {"01252", 0},     {"1252x", 0},         {"cp", 0},      {"", 0},
    {"utf-8", 0},   {"65001", 0},     {"windows-", 0},      {"cp 1252", 0}, {"-1252", 0},
};

}  // namespace code_page_cases
