// kelvara.exe: the filter is kelvara.dll, loaded from the program's own folder, whatever that
// folder is named, and reached only through its exports.
#include <string>

#include "filter_host.h"
#include "program_folder.h"

namespace {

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
        const std::wstring folder = ProgramFolder();
        const HMODULE module = folder.empty() ? nullptr : LoadLibraryW((folder + L"kelvara.dll").c_str());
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
