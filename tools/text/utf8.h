#pragma once
// UTF-8, one code point at a time: what every other part of the text module is built on.

#include <cstddef>
#include <string>
#include <string_view>

// Appends the code point's UTF-8 form (a surrogate or a value past U+10FFFF as U+FFFD).
void PutUtf8(std::string &out, char32_t cp);

// The code point at `at` and its length in bytes. A byte that begins no well-formed sequence
// (a stray continuation, an overlong form, a surrogate, past U+10FFFF, cut short) is `valid`
// false, one byte long, with cp U+FFFD.
struct Utf8Step {
    char32_t cp;
    size_t length;
    bool valid;
};
Utf8Step NextUtf8(std::string_view text, size_t at);

// The code points of `text`, each malformed byte as U+FFFD; and back.
std::u32string CodePoints(std::string_view text);
std::string Utf8Of(std::u32string_view cps);
