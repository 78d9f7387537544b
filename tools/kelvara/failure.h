#pragma once
// How the command-line host reports a filter failure: one stderr line
// "kelvara: LIBRARY: MESSAGE (CODE)", and the exit status 1.

#include "common/errors.h"

const char *FailureMessage(FilterError e);

// Prints the line and returns 1.
int ReportFailure(const char *library, FilterError e);
// The library could not be opened at all; the code is the filter's (OutOfMemory).
int ReportOpenFailure(const char *library, FilterError e);
