#pragma once
// Linux: the filter's progress dialog shown as one line on stderr, the graphic's name, a bar
// and the percentage, redrawn each time the dialog's bar moves.

#include <cstdint>
#include <string>

// `name` is the graphic's 8-bit name, `shown` its text as people read it (UTF-8), which the line
// shows while the dialog shows that name.
void BeginProgressDialogLine(const std::string &name, const std::string &shown);
// Ends the line, when one was drawn, so that what follows starts on a fresh one.
void EndProgressDialogLine();

// The line itself (`name` UTF-8), for a host that hears of the progress another way
// (libkelvara's callback), and its end.
void DrawProgressLine(const char *name, int32_t position);
void EndProgressLine();
