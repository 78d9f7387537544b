#include "library_path.h"

#include <cstdio>

#include "failure.h"
#include "filter_host.h"

int LibraryPathForFilter(const char *library, std::string &bytes)
{
    FilterPath path = PathForFilter(library);
    if (!path.bytes.empty()) {
        bytes = std::move(path.bytes);
        return 0;
    }
    if (path.why.empty())
        return ReportFailure(library, OutOfMemory, false);
    std::fprintf(stderr, "kelvara: %s: %s\n", library, path.why.c_str());
    return 1;
}
