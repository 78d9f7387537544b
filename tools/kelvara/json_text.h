#pragma once
// JSON string literals for 8-bit names: quote, backslash and control characters escaped, and
// every byte of 0x80 or more written as \u00XX (the character of that number), so that the
// output is valid UTF-8 whatever the name holds.

#include <string>
#include <string_view>

std::string JsonStringOfBytes(std::string_view bytes);
// The same added to the end of `out`.
void PutJsonString(std::string &out, std::string_view bytes);
