#pragma once
// The code page a caller names for a library's names: the directory's 8-bit text is decoded
// from it by the text module (code_page.h) into UTF-8.

#include "code_page.h"

class LibraryNames {
public:
    // The code page by its Windows number or label ("1251", "cp1251", "windows-1251"); null is
    // windows-1252. False for one this library cannot decode.
    bool Choose(const char *codepage);
    int CodePage() const { return codePage; }

private:
    int codePage = DefaultCodePage;
};
