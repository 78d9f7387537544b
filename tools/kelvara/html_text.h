#pragma once
// Text and links for the HTML pages a conversion writes (the contact sheets, the archive's
// index), safe whatever the names hold.

#include <string>

// A relative URL for a file of the folder: everything but unreserved characters encoded, byte
// by byte, so that the URL names the file's bytes whatever they are.
std::string FileUrl(const std::string &name);
// The same added to the end of `out`.
void PutFileUrl(std::string &out, const std::string &name);
// A path's bytes, whatever they are, as FileUrl encodes them, each '/' kept: what a page gives
// beside the path's text (which shows U+FFFD for bytes that are not UTF-8), so that the path is
// there as the file system has it.
std::string PathBytes(const std::string &path);
// Text for HTML from UTF-8 text: as shown_text.h shows it, markup characters escaped.
std::string HtmlText(const std::string &text);
