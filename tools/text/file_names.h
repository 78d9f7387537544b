#pragma once
// File names for graphics and library folders: made from a name, they must be legal, harmless
// and distinct on every common file system (Linux, Windows, macOS), and the same wherever they
// are made (kelvara convert, the viewer's zip, the npm package).

#include <string>
#include <string_view>
#include <vector>

// The longest stem, in characters (code points), before a device name gets its '_' (one more).
constexpr size_t FileStemLimit = 64;

// The stem of a name given as UTF-8 text (without extension): the name in NFC, with only what
// a common file system forbids or misreads replaced by '_' (/ \ : * ? " < > |, control
// characters, a leading '-'), leading spaces and dots and trailing ones dropped, cut to
// FileStemLimit characters (never between a character and the marks that combine with it),
// "unnamed" when nothing is left, and '_' after a Windows device name (CON, PRN, AUX, NUL,
// COM0-9, LPT0-9 and their superscript-digit forms, CONIN$, CONOUT$) before its first dot.
std::string FileStem(std::string_view text);

// The stem of a name's bytes in ASCII only (--ascii-names): A-Z a-z 0-9 - _ . ( ) + , with
// every byte of 0x80 or more as _XX, otherwise as FileStem; at most FileStemLimit + 1 bytes.
std::string AsciiFileStem(std::string_view bytes);

enum class NameRule { Readable, Ascii };

// The stems for a whole directory of names, in order: FileStem of each text (AsciiFileStem of
// each name's bytes), and where a stem is already taken the first free "stem-2", "stem-3", ...
// Taken means equal where letter case does not count: under Unicode's simple case folding and
// in NFC, as NTFS and APFS compare names (ASCII letters only for the ASCII rule).
std::vector<std::string> UniqueFileStems(const std::vector<std::string> &names, NameRule rule);

// What two stems are compared by there: equal keys, one file.
std::string FileNameKey(std::string_view stem, NameRule rule);
