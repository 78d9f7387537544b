/*
 * Calls the filter as a host does, passing addresses and handles as 32-bit numbers. The filter is
 * loaded once, on first use, and the calls share that one record of its exports. They use the
 * export pointers without a check, so a program must see a non-null module from LoadFilter before
 * it makes a BlockHandle.
 */
#include "filter_host.h"

#include <cstring>

namespace host {

const Filter &LoadFilter()
{
    static const Filter filter = [] {
        Filter f;
        HMODULE m = LoadLibraryA("kelvara.dll");
        if (!m)
            return f;
        f.getFilterInfo = reinterpret_cast<Export>(reinterpret_cast<void *>(GetProcAddress(m, "GetFilterInfo")));
        f.importGR = reinterpret_cast<Export>(reinterpret_cast<void *>(GetProcAddress(m, "ImportGR")));
        f.getFilterPreferences =
            reinterpret_cast<Export>(reinterpret_cast<void *>(GetProcAddress(m, "GetFilterPreferences")));
        // Set only when all three exports were found, so a caller need test nothing but the
        // module.
        if (f.getFilterInfo && f.importGR && f.getFilterPreferences)
            f.module = m;
        return f;
    }();
    return filter;
}

// Keeps the low 32 bits, which is the whole pointer only in a 32-bit process.
static uint32_t Bits(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

BlockHandle::BlockHandle()
{
    uint32_t out = 0;
    infoResult_ = LoadFilter().getFilterInfo(0, 0, Bits(&out), 0);
    handle_ = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(out));
}

BlockHandle::~BlockHandle()
{
    if (handle_)
        GlobalFree(handle_);
}

Block BlockHandle::Read() const
{
    Block copy;
    std::memcpy(&copy, GlobalLock(handle_), sizeof copy);
    GlobalUnlock(handle_);
    return copy;
}

void BlockHandle::SetPath(const std::string &path)
{
    Edit([&](Block &b) {
        std::memset(b.libraryPath, 0, sizeof b.libraryPath);
        // Copies at most 259 characters; the last byte stays zero from the memset, so a longer
        // path is cut but still terminated.
        std::strncpy(b.libraryPath, path.c_str(), sizeof b.libraryPath - 1);
    });
}

uint16_t Preferences(BlockHandle &block, HWND owner)
{
    const Filter &f = LoadFilter();
    return f.getFilterPreferences(Bits(f.module), Bits(owner), Bits(block.Handle()), 0);
}

uint16_t Import(BlockHandle &block, Picture &picture)
{
    return LoadFilter().importGR(0, 0, Bits(&picture), Bits(block.Handle()));
}

std::string Metafile::Bits() const
{
    // With a null buffer the call returns the size needed; 0 means failure and gives an empty
    // string.
    UINT size = GetMetaFileBitsEx(handle, 0, nullptr);
    std::string bits(size, '\0');
    if (size)
        GetMetaFileBitsEx(handle, size, bits.data());
    return bits;
}

std::string WindowsPath(const std::string &path)
{
    if (path.empty() || path[0] != '/')
        return path;
    std::string out = "Z:" + path;
    for (char &c : out)
        if (c == '/')
            c = '\\';
    return out;
}

}  // namespace host

namespace host {

std::string DirectoryFromEnvironment(const char *name)
{
    char value[1024] = "";
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // A value that does not fit makes the call return the size needed, so one too long for the
    // buffer counts as not set.
    if (n == 0 || n >= sizeof value)
        return "";
    std::string dir = WindowsPath(value);
    if (dir.back() != '\\')
        dir += '\\';
    return dir;
}

}  // namespace host
