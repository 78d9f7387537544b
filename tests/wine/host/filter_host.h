#pragma once
// The filter as a host application sees it: kelvara.dll loaded by name, its three exports found
// by name, and the two records it shares with the host laid out as the host reads them. Nothing
// here comes from the filter's own headers, so a layout fault on either side shows.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Four 32-bit arguments, stdcall, a 16-bit result.
using Export = uint16_t(WINAPI *)(uint32_t, uint32_t, uint32_t, uint32_t);

struct Filter {
    HMODULE module = nullptr;
    Export getFilterInfo = nullptr;
    Export importGR = nullptr;
    Export getFilterPreferences = nullptr;
};

// Loads kelvara.dll once (from the program's own directory) and finds the exports; a null
// module when the library or an export is missing.
const Filter &LoadFilter();

struct Block {
    char signature[10];
    uint16_t headerWord;
    int16_t graphicIndex;
    int16_t graphicCount;
    uint16_t mode;
    uint16_t shapeCode;
    char libraryPath[260];
    char graphicName[36];
    int32_t pendingError;
    uint32_t instance;
};
static_assert(sizeof(Block) == 324);
static_assert(offsetof(Block, headerWord) == 10 && offsetof(Block, graphicIndex) == 12);
static_assert(offsetof(Block, graphicCount) == 14 && offsetof(Block, mode) == 16);
static_assert(offsetof(Block, shapeCode) == 18 && offsetof(Block, libraryPath) == 20);
static_assert(offsetof(Block, graphicName) == 280 && offsetof(Block, pendingError) == 316);
static_assert(offsetof(Block, instance) == 320);

enum : uint16_t { ModeInteractive = 1, ModeQuery = 2 };

#pragma pack(push, 1)
struct Picture {
    uint32_t metafile;
    int32_t left, top, right, bottom;
    uint16_t unitsPerInch;
};
#pragma pack(pop)
static_assert(sizeof(Picture) == 22);

// A preference block obtained from GetFilterInfo, freed by the host when the object goes.
class BlockHandle {
public:
    BlockHandle();  // calls GetFilterInfo; Handle() is null when it gave none
    ~BlockHandle();
    BlockHandle(const BlockHandle &) = delete;
    BlockHandle &operator=(const BlockHandle &) = delete;

    HGLOBAL Handle() const { return handle_; }
    uint16_t infoResult() const { return infoResult_; }
    Block Read() const;                   // a copy of the block as it is now
    template <class F>
    void Edit(F &&change)                 // the host writing into its block
    {
        auto *b = static_cast<Block *>(GlobalLock(handle_));
        change(*b);
        GlobalUnlock(handle_);
    }
    void SetPath(const std::string &path);

private:
    HGLOBAL handle_ = nullptr;
    uint16_t infoResult_ = 0;
};

// The host's calls, with the filter's own module handle as GetFilterPreferences wants it.
uint16_t Preferences(BlockHandle &block, HWND owner = nullptr);
uint16_t Import(BlockHandle &block, Picture &picture);

// A metafile handed over by ImportGR, deleted when the object goes.
struct Metafile {
    HMETAFILE handle = nullptr;
    explicit Metafile(uint32_t bits) : handle(reinterpret_cast<HMETAFILE>(static_cast<uintptr_t>(bits))) {}
    ~Metafile() { if (handle) DeleteMetaFile(handle); }
    Metafile(const Metafile &) = delete;
    Metafile &operator=(const Metafile &) = delete;
    std::string Bits() const;  // GetMetaFileBitsEx
};

// A Unix path as Wine's drive Z: sees it; other paths unchanged.
std::string WindowsPath(const std::string &path);

}  // namespace host

namespace host {

// A directory the test run names in an environment variable (a Unix path), as a Windows path
// ending in a backslash; empty when the variable is not set.
std::string DirectoryFromEnvironment(const char *name);

}  // namespace host
