#pragma once
// JSON string literals of text: UTF-8 as it is, the quote, the backslash and control characters
// (C0, DEL, C1) escaped. What is not UTF-8 (a path's bytes may be anything) is written losslessly:
// each such byte as the escape \udc80-\udcff, the lone surrogate U+DC00 + byte, as Python's
// "surrogateescape" decodes file names (os.fsencode turns it back into the bytes).

#include <string>
#include <string_view>

std::string JsonString(std::string_view text);
// The same added to the end of `out`.
void PutJsonString(std::string &out, std::string_view text);
