#pragma once
// How the command-line host reports a filter failure: one stderr line
// "kelvara: LIBRARY: MESSAGE (CODE)", and the exit status 1.

#include <string>

#include "common/errors.h"

const char *FailureMessage(FilterError e);

// Prints the line and returns 1. When the library could not be `opened` at all the line says
// "cannot open file" instead of the message: the code is then the filter's (OutOfMemory).
int ReportFailure(const char *library, FilterError e, bool opened);

// The same for a library that could not be opened for its graphics (OpenLibraryGraphics): when
// `why` is not empty, the line "kelvara: LIBRARY: WHY" instead. Returns 1.
int ReportOpenFailure(const char *library, FilterError e, bool opened, const std::string &why);

// An allocation of the host's own failed while it worked on `subject` (a library or a
// folder): the same line with OutOfMemory's message and code. Prints without allocating.
int ReportOutOfMemory(const char *subject);
