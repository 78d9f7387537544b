// kelvara.exe: the filter is kelvara.dll, loaded from the program's own folder and reached only
// through its exports.
#include <string>

#include "filter_host.h"

namespace {

std::string ProgramFolder()
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, n < sizeof path ? n : 0);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

template <class F>
F Export(HMODULE module, const char *name)
{
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

}  // namespace

FilterExports LoadFilter()
{
    static const FilterExports filter = [] {
        FilterExports f;
        const HMODULE module = LoadLibraryA((ProgramFolder() + "kelvara.dll").c_str());
        if (!module)
            return f;
        f.getFilterInfo = Export<decltype(f.getFilterInfo)>(module, "GetFilterInfo");
        f.getFilterPreferences = Export<decltype(f.getFilterPreferences)>(module, "GetFilterPreferences");
        f.importGR = Export<decltype(f.importGR)>(module, "ImportGR");
        if (f.getFilterInfo && f.getFilterPreferences && f.importGR)
            f.module = module;
        return f;
    }();
    return filter;
}
