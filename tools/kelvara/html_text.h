#pragma once
// Text and links for the HTML pages a conversion writes (the contact sheets, the archive's
// index), safe whatever the names hold.

#include <string>

// A relative URL for a file of the folder: everything but unreserved characters encoded.
std::string FileUrl(const std::string &name);
// The same added to the end of `out`.
void PutFileUrl(std::string &out, const std::string &name);
// Text for HTML from 8-bit name bytes: visible UTF-8 (name_text.h), markup characters escaped.
std::string HtmlText(const std::string &name);
