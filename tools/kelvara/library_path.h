#pragma once
// A library's path as the filter's 8-bit calls open it (PathForFilter), for the verbs that read
// the library themselves: on Linux the path as it is; in the 32-bit kelvara.exe its ANSI or
// short form, or none.

#include <string>

// 0 with the path in `bytes`, or the exit status after saying why there is none: "cannot open
// file" when the file does not exist, else why the filter cannot be given it.
int LibraryPathForFilter(const char *library, std::string &bytes);
