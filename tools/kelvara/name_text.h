#pragma once
// Graphic and library names are 8-bit text of the Windows era. Where people read them (the
// contact sheet, a terminal) they are shown as windows-1252 text in UTF-8, the way browsers
// decode such text, with control characters as their control pictures (U+2400 ...) and the C1
// controls as U+FFFD, so that no name can steer a page or a terminal.

#include <string>
#include <string_view>

std::string VisibleName(std::string_view name);

// Text for HTML and XML: the markup characters & < > " ' as entities.
std::string MarkupEscaped(const std::string &utf8);
