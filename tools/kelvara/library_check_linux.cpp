// The library's bytes opened by libkelvara, as every verb reads a library on Linux.
#include "library_check.h"

#include <string>

#include "failure.h"
#include "kelvara.h"
#include "library_listing.h"

int CheckLibrary(const char *library, const std::vector<uint8_t> &bytes, int codePage)
{
    std::string label;
    const kelvara_open_options options = OpenOptions(codePage, label);
    kelvara_library *opened = nullptr;
    const int code = kelvara_open_memory(bytes.data(), bytes.size(), &options, &opened);
    kelvara_close(opened);
    return code == 0 ? 0 : ReportFailure(library, code, true);
}
