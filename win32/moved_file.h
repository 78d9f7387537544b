#pragma once
// A file written under a temporary name and then moved over its own, on Windows: what import's
// output and convert's folder share.

#include <functional>
#include <string>

// The C runtime's errno for a Windows error, as the Linux host would tell it.
int ErrnoOf(unsigned long error);

// Fills `fd`, open on the new file `temp`, closes it and moves it over `destination`
// (MOVEFILE_REPLACE_EXISTING: whatever entry has that name, a link too, is replaced, not
// followed). On a failure the temporary file is removed and `why` says why; what `fill` throws
// goes on, the temporary file removed first.
bool FillAndMove(int fd, const std::wstring &temp, const std::wstring &destination,
                 const std::function<bool(int fd)> &fill, std::string &why);
