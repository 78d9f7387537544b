#pragma once
// The files `kelvara view` reads and the folder it writes into, one implementation for each
// system (view_files_linux.cpp, view_files_windows.cpp). Paths are UTF-8 on Windows too.

#include <cstdint>
#include <string>
#include <vector>

// The folder the running command is in; empty when the system does not say.
std::string ExecutableFolder();

// Whether `path` names a file, not a folder (on Linux one that this user may read).
bool IsReadableFile(const std::string &path);

// The whole of the file. False with the system's reason in `why`.
bool ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &why);

// A new, empty folder that only this user can enter, in the user's own place for temporary
// files, its path in `folder`; false with the reason in `why`. It is left behind for the browser
// that reads what is put there, and goes with the user's temporary files.
bool NewPrivateFolder(std::string &folder, std::string &why);

// The character between a folder and a name in it.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif
