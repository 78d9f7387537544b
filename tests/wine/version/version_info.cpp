// version_info FILE...: what Windows reads of each file's version resource (Explorer's
// Properties > Details), one line a file:
//   FILE fixed=A.B.C.D FileVersion=... ProductVersion=... OriginalFilename=... icons=N
// `fixed` is the numeric file version; icons the count of icons Explorer can show of it.
// Exits 1 when a file has no version resource.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t *text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::string Value(const std::vector<BYTE> &info, const wchar_t *name)
{
    struct Translation {
        WORD language, codePage;
    } *translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations), &size) ||
        size < sizeof(Translation))
        return "?";
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language, translations[0].codePage, name);
    wchar_t *value = nullptr;
    if (!VerQueryValueW(info.data(), path, reinterpret_cast<void **>(&value), &size) || !value)
        return "?";
    return Utf8(value);
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(argv[i], &ignored);
        std::vector<BYTE> info(size);
        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT fixedSize = 0;
        if (size == 0 || !GetFileVersionInfoW(argv[i], 0, size, info.data()) ||
            !VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &fixedSize) || !fixed) {
            std::printf("%s: no version resource\n", Utf8(argv[i]).c_str());
            status = 1;
            continue;
        }
        const UINT icons = ExtractIconExW(argv[i], -1, nullptr, nullptr, 0);
        std::printf("%s fixed=%u.%u.%u.%u FileVersion=%s ProductVersion=%s OriginalFilename=%s icons=%u\n",
                    Utf8(argv[i]).c_str(), HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                    HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS), Value(info, L"FileVersion").c_str(),
                    Value(info, L"ProductVersion").c_str(), Value(info, L"OriginalFilename").c_str(), icons);
    }
    return status;
}
