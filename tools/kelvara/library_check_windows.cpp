// The library's directory walked by the filter's own reader, from the path the filter's block
// would hold, as kelvara.exe's import reaches the file. The names are not decoded: the code page
// plays no part in whether a file is a library.
#include "library_check.h"

#include <cstdio>

#include "failure.h"
#include "filter_host.h"
#include "library/directory.h"
#include "library/open_library.h"

int CheckLibrary(const char *library, const std::vector<uint8_t> &, int)
{
    const FilterPath path = PathForFilter(library);
    if (path.bytes.empty()) {
        if (path.why.empty())
            return ReportFailure(library, OutOfMemory, false);
        std::fprintf(stderr, "kelvara: %s: %s\n", library, path.why.c_str());
        return 1;
    }
    const FilterError code = WithOpenLibrary(path.bytes.c_str(), [](LibraryReader &reader) {
        WalkDirectory(reader, [](const char *, int32_t) {});
    });
    return code == 0 ? 0 : ReportFailure(library, code, true);
}
