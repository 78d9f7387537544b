#pragma once
// A library's names as the caller reads them: the directory's 8-bit text in the code page the
// caller names, decoded and shown by the text module (code_page.h, shown_text.h), as UTF-8.

#include <string>
#include <string_view>

#include "code_page.h"

class LibraryNames {
public:
    // The code page by its Windows number or label ("1251", "cp1251", "windows-1251"); null is
    // windows-1252. False for one this library cannot decode.
    bool Choose(const char *codepage);
    std::string Decode(std::string_view bytes) const;
    int CodePage() const { return codePage; }

private:
    int codePage = DefaultCodePage;
};
