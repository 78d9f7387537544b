#pragma once
// Whether a file is a library whose directory the filter reads, before anything is done with it.

#include <cstdint>
#include <vector>

// 0 when `bytes`, the file `library`'s, are such a library; else the failure reported on stderr
// as the other verbs report it ("kelvara: LIBRARY: Bad file data (5309)"), and the exit status.
// On Linux libkelvara reads the bytes (library_check_linux.cpp); on Windows the filter's own
// reader reads the file, by the path the filter would be given (library_check_windows.cpp).
int CheckLibrary(const char *library, const std::vector<uint8_t> &bytes, int codePage);
