#include "library_names.h"

#include "shown_text.h"

bool LibraryNames::Choose(const char *codepage)
{
    if (!codepage)
        return true;
    int number = 0;
    if (!CodePageNamed(codepage, number) || !CodePageAvailable(number))
        return false;
    codePage = number;
    return true;
}

std::string LibraryNames::Decode(std::string_view bytes) const { return ShownName(bytes, codePage); }
