#pragma once
// Text where people read it (a terminal, the contact sheet, an SVG's title, a PDF's outline):
// the characters as they are, except those that would steer a terminal or a page or that no
// font draws. C0 controls are their control pictures (U+2400 ...), DEL is U+2421, C1 controls
// and bytes that are not UTF-8 are U+FFFD.

#include <string>
#include <string_view>

std::string ShownText(std::string_view utf8);

// A name's bytes in the code page, decoded (code_page.h) and shown.
std::string ShownName(std::string_view bytes, int codePage);

// Text for HTML and XML: the markup characters & < > " ' as entities.
std::string MarkupEscaped(std::string_view text);
