#pragma once
// A library's names as the caller reads them: the directory's 8-bit text in the code page the
// caller names, as UTF-8.

#include <string>
#include <string_view>

class LibraryNames {
public:
    // The code page by its name or its Windows number; null is windows-1252. False for one this
    // library cannot decode.
    bool Choose(const char *codepage);
    std::string Decode(std::string_view bytes) const;
};
