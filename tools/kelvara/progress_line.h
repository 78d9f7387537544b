#pragma once
// A one-line progress bar on stderr for work counted in items ("37/120 graphics"); drawn over
// itself with a carriage return, so only for a terminal.

#include <cstdint>

void DrawProgressLine(int32_t done, int32_t total);
// Blanks the line, so that what is printed next starts on a clean one.
void ClearProgressLine();
