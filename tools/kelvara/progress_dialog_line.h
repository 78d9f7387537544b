#pragma once
// Linux: the filter's progress dialog shown as one line on stderr, the graphic's name, a bar
// and the percentage, redrawn each time the dialog's bar moves.

#include <cstdint>

void BeginProgressDialogLine();
// Ends the line, when one was drawn, so that what follows starts on a fresh one.
void EndProgressDialogLine();

// The line itself, for a host that hears of the progress another way (libkelvara's callback),
// and its end.
void DrawProgressLine(const char *name, int32_t position);
void EndProgressLine();
