#pragma once
// kelvara.exe holds every path and message as UTF-8, as the Linux host does; Windows takes and
// gives them as UTF-16. These convert between the two at the edges: arguments, file calls,
// the console.

#include <string>
#include <string_view>

// A lone surrogate (possible in an NTFS name) becomes U+FFFD: such a path names no file here.
std::string Utf8FromWide(std::wstring_view wide);
// Invalid UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
