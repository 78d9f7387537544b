#pragma once
// File names for graphics: a graphic's name may hold any 8-bit bytes, but the files made from
// it must be legal, harmless and distinct on every common file system (Linux, Windows, macOS).

#include <string>
#include <string_view>
#include <vector>

// Longest stem SafeStem returns before a reserved device name gets its '_' (65 at most then).
constexpr size_t SafeStemLimit = 64;

// The file-name stem for one graphic name (without extension): only A-Z a-z 0-9 - _ . ( ) + ,
// never empty, no leading '.' or '-', no trailing '.', no Windows device name before its first
// dot, at most SafeStemLimit + 1 bytes. The same name always gives the same stem.
std::string SafeStem(std::string_view name);

// The stems for a whole directory of names, in order: SafeStem of each, and where a stem is
// already taken (letter case ignored, as Windows and macOS compare names) the first free
// "stem-2", "stem-3", ...
std::vector<std::string> UniqueStems(const std::vector<std::string> &names);
