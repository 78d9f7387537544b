#include "library_names.h"

#include <strings.h>

#include "name_text.h"

bool LibraryNames::Choose(const char *codepage)
{
    if (!codepage)
        return true;
    for (const char *known : {"windows-1252", "cp1252", "1252"})
        if (strcasecmp(codepage, known) == 0)
            return true;
    return false;
}

std::string LibraryNames::Decode(std::string_view bytes) const { return VisibleName(bytes); }
