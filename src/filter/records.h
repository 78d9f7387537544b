#pragma once
// The two records the filter shares with its host, and the three exported entry points.
//
// Both records are memory the host reads and writes too, so their layout is fixed byte for
// byte (little-endian integers, no padding); the static_asserts below hold it.
//
// The entry points take four 32-bit arguments and return a 16-bit code:
//   - on Windows they are stdcall (WINAPI) and their arguments are the Win32 types, all 32 bits
//     wide in the 32-bit DLL;
//   - natively the handles are our 32-bit table handles (platform/win32.h) and the two pointer
//     arguments are ordinary native pointers (64 bits on a 64-bit build), to the same 32-bit
//     handle variable and the same 22-byte PictureInfo as on Windows. The arguments the filter
//     ignores are uint32_t on both builds.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/errors.h"
#include "platform/win32.h"

enum PreferenceMode : uint16_t {
    ModeInteractive = 1,  // the preference pass runs the picker; the import shows its progress
    ModeQuery = 2,        // the preference pass reports count and name, no dialog anywhere
};

#pragma pack(push, 1)

struct PreferenceBlock {
    char signature[10];  // "KQ.LIBIMP" and its NUL
    uint16_t headerWord;
    int16_t graphicIndex;  // -1 while the picker runs
    int16_t graphicCount;
    uint16_t mode;       // a PreferenceMode, or anything else for "no dialog, no report"
    uint16_t shapeCode;  // 0 until a pass has read a library of a known kind
    char libraryPath[260];  // written by the host only; it may lack its NUL
    char graphicName[36];   // the filter writes at most 32 characters and a NUL
    int32_t pendingError;   // left by the preference pass for the next import
    uint32_t instance;      // the filter's module handle, from the preference pass
};

struct PictureInfo {
    uint32_t metafile;  // handle bits of the finished metafile
    RECT bounds;        // 0, 0, scaled width, scaled height
    uint16_t unitsPerInch;
};

#pragma pack(pop)

static_assert(sizeof(PreferenceBlock) == 324);
static_assert(offsetof(PreferenceBlock, signature) == 0);
static_assert(offsetof(PreferenceBlock, headerWord) == 10);
static_assert(offsetof(PreferenceBlock, graphicIndex) == 12);
static_assert(offsetof(PreferenceBlock, graphicCount) == 14);
static_assert(offsetof(PreferenceBlock, mode) == 16);
static_assert(offsetof(PreferenceBlock, shapeCode) == 18);
static_assert(offsetof(PreferenceBlock, libraryPath) == 20);
static_assert(offsetof(PreferenceBlock, graphicName) == 280);
static_assert(offsetof(PreferenceBlock, pendingError) == 316);
static_assert(offsetof(PreferenceBlock, instance) == 320);

static_assert(sizeof(PictureInfo) == 22);
static_assert(offsetof(PictureInfo, metafile) == 0);
static_assert(offsetof(PictureInfo, bounds) + offsetof(RECT, left) == 4);
static_assert(offsetof(PictureInfo, bounds) + offsetof(RECT, top) == 8);
static_assert(offsetof(PictureInfo, bounds) + offsetof(RECT, right) == 12);
static_assert(offsetof(PictureInfo, bounds) + offsetof(RECT, bottom) == 16);
static_assert(offsetof(PictureInfo, unitsPerInch) == 20);

// The host keeps the block's handle in a 32-bit variable.
static_assert(sizeof(HGLOBAL) == 4);

// shapeCode by the library's GraphicKind; the tall and wide kinds swap their numbers.
inline constexpr uint32_t shapeCodeOfKind[4] = {0, 1, 3, 2};

// The path field is used only within its 260 bytes: every reader of it takes this copy.
struct LibraryPath {
    char text[sizeof(PreferenceBlock::libraryPath) + 1];
};
inline LibraryPath CopyLibraryPath(const PreferenceBlock &block)
{
    LibraryPath path;
    std::memcpy(path.text, block.libraryPath, sizeof block.libraryPath);
    path.text[sizeof block.libraryPath] = '\0';
    return path;
}

#if defined(_WIN32) && !defined(KELVARA_STAND_IN)
#define KELVARA_ENTRY WINAPI
#else
#define KELVARA_ENTRY
#endif

extern "C" {
int16_t KELVARA_ENTRY GetFilterInfo(uint32_t, uint32_t, HGLOBAL *handleOut, uint32_t);
int16_t KELVARA_ENTRY ImportGR(uint32_t, uint32_t, PictureInfo *picture, HGLOBAL blockHandle);
int16_t KELVARA_ENTRY GetFilterPreferences(HINSTANCE instance, HWND ownerWindow, HGLOBAL blockHandle, uint32_t);
}
