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
    default: return "Failed";
    }
}

int ReportFailure(const char *library, FilterError e)
{
    std::fprintf(stderr, "kelvara: %s: %s (%d)\n", library, FailureMessage(e), static_cast<int>(e));
    return 1;
}

int ReportOpenFailure(const char *library, FilterError e)
{
    std::fprintf(stderr, "kelvara: %s: cannot open file (%d)\n", library, static_cast<int>(e));
    return 1;
}
