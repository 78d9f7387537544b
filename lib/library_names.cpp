/*
 * Resolves a code page name; null or failure keeps the stored number.
 */
#include "library_names.h"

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
