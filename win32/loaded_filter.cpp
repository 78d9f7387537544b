// kelvara.exe: the filter is kelvara.dll, loaded from the program's own folder, whatever that
// folder is named, and reached only through its exports.
#include <string>

#include "filter_host.h"

namespace {

// The folder this program was started from, with its trailing backslash; empty when it cannot
// be had.
std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);  // cut off: the buffer was too small
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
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
