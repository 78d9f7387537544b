#pragma once
// A library's names are text in a Windows code page, windows-1252 unless the user says which.
// This is the one rule for turning a name's bytes into UTF-8, which every output shows; the
// platform's own converter does the decoding (iconv on Linux, MultiByteToWideChar on Windows,
// TextDecoder in the browser), never a table of ours.

#include <string>
#include <string_view>

constexpr int DefaultCodePage = 1252;

// The code pages a user may name: the Windows numbers 1250-1258, 874, 932, 936, 949, 950, 437
// and 850, given as the number ("1251"), "cp1251" or "windows-1251" (any letter case). False
// for anything else.
bool CodePageNamed(std::string_view label, int &number);
// The list above, for a message that refuses a label.
const char *CodePageChoices();
// Whether this build's converter knows the code page (the browser's lacks 437 and 850).
bool CodePageAvailable(int number);

// The name as UTF-8: it ends at its first NUL; the converter decodes it whole (so double-byte
// code pages pair their bytes as they should). Where the converter refuses it, it is decoded a
// character at a time: a byte 0x80-0x9F that a single-byte code page leaves unassigned is the
// C1 control of that number, as Windows maps it (0x81 in windows-1252 is U+0081), so that no
// byte is lost; a double-byte character that is cut off (the 32-byte field ends after its lead
// byte) or has no meaning is U+FFFD, and the byte after the lead is read afresh.
std::string DecodeName(std::string_view bytes, int codePage);  // throws bad_alloc

// The platform's converter: `bytes` as UTF-8 in `utf8` when the code page gives every byte a
// meaning and no character is cut off, else false; throws bad_alloc when the converter cannot
// be had for want of memory. Each build links one (code_page_*.cpp).
bool ConvertStrictly(int codePage, std::string_view bytes, std::string &utf8);
bool ConverterKnows(int codePage);
