/*
 * Turns filter error codes into one stderr line each and returns 1, so a caller can report and
 * return in a single statement.
 */
#include "failure.h"

#include <cstdio>

const char *FailureMessage(FilterError e)
{
    switch (e) {
    case NotMyFile: return "Not my file";
    case BadFileData: return "Bad file data";
    case OutOfMemory: return "Out of memory";
    case MetafileFailed: return "Metafile failed";
    case Cancelled: return "Cancelled";
    // Catches every code without a text of its own; the number ReportFailure prints still tells
    // them apart.
    default: return "Failed";
    }
}

int ReportFailure(const char *library, FilterError e, bool opened)
{
    std::fprintf(stderr, "kelvara: %s: %s (%d)\n", library, opened ? FailureMessage(e) : "cannot open file",
                 static_cast<int>(e));
    return 1;
}

int ReportOpenFailure(const char *library, FilterError e, bool opened, const std::string &why)
{
    // A reason given takes precedence over both the code and `opened`, and its line carries no
    // number.
    if (why.empty())
        return ReportFailure(library, e, opened);
    std::fprintf(stderr, "kelvara: %s: %s\n", library, why.c_str());
    return 1;
}

int ReportOutOfMemory(const char *subject)
{
    std::fprintf(stderr, "kelvara: %s: %s (%d)\n", subject, FailureMessage(OutOfMemory), static_cast<int>(OutOfMemory));
    return 1;
}
