#pragma once
// A library's path as the filter's 8-bit calls open it (PathForFilter), for the verbs that read
// the library themselves: on Linux the path as it is; in the 32-bit kelvara.exe its ANSI or
// short form, or none.

#include <string>

#include "common/errors.h"
#include "listing.h"

// 0 with the path in `bytes`, or the exit status after saying why there is none: "cannot open
// file" when the file does not exist, else why the filter cannot be given it.
int LibraryPathForFilter(const char *library, std::string &bytes);

// The listing of `library` read by the core's reader through that path, kept in `filterPath`:
// 0, or the failure's code, with `opened` and `why` as OpenLibraryGraphics gives them
// (library_graphics.h). For the builds that read the directory themselves (kelvara.exe).
FilterError ReadListingForFilter(const char *library, int codePage, Listing &listing, std::string &filterPath,
                                 bool &opened, std::string &why);
