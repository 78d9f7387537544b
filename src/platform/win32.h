#pragma once
// The Win32 calls the filter makes. On Windows this is the real <windows.h>; elsewhere, and in
// the 64-bit Windows tools (KELVARA_STAND_IN), our own stand-in declares the same names with the
// same meaning, so the filter is one source.
//
// Handles on the stand-in are 32-bit table indices, never pointers, so that they fit the 32-bit
// fields the host shares with us (the block's module handle, the picture's metafile handle).
// Code that stores a handle in such a field goes through HandleBits / HandleFromBits below.

#include <cstdint>

#if defined(_WIN32) && !defined(KELVARA_STAND_IN)
#include <windows.h>
#include <commctrl.h>  // PBM_SETPOS

inline uint32_t HandleBits(const void *h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
template <class H>
H HandleFromBits(uint32_t bits) { return reinterpret_cast<H>(static_cast<uintptr_t>(bits)); }

#else
#include <cstddef>
#include <type_traits>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BOOL = int;
using INT = int;
using UINT = unsigned int;
using SIZE_T = size_t;
using COLORREF = uint32_t;
using CHAR = char;
using LPSTR = char *;
using LPCSTR = const char *;
using LPVOID = void *;
using LPCVOID = const void *;
using LPDWORD = DWORD *;
using PLONG = LONG *;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct PlatformGdiTag;  // the tag of HGDIOBJ, into which pens and brushes convert implicitly

// A typed 32-bit handle. Bits 0 are the null handle.
template <class Tag>
struct PlatformHandle {
    uint32_t bits = 0;
    constexpr PlatformHandle() = default;
    constexpr PlatformHandle(std::nullptr_t) {}
    constexpr explicit PlatformHandle(uint32_t b) : bits(b) {}
    // Like Win32: any GDI object is an HGDIOBJ; the other way round takes a cast.
    template <class Other>
    constexpr explicit(!std::is_same_v<Tag, PlatformGdiTag>) PlatformHandle(PlatformHandle<Other> o) : bits(o.bits) {}
    constexpr explicit operator bool() const { return bits != 0; }
    friend constexpr bool operator==(PlatformHandle a, PlatformHandle b) { return a.bits == b.bits; }
};

using HANDLE = PlatformHandle<struct PlatformFileTag>;
using HGLOBAL = PlatformHandle<struct PlatformGlobalTag>;
using HWND = PlatformHandle<struct PlatformWindowTag>;
using HDC = PlatformHandle<struct PlatformDcTag>;
using HGDIOBJ = PlatformHandle<PlatformGdiTag>;
using HPEN = PlatformHandle<struct PlatformPenTag>;
using HBRUSH = PlatformHandle<struct PlatformBrushTag>;
using HMETAFILE = PlatformHandle<struct PlatformMetafileTag>;
using HINSTANCE = PlatformHandle<struct PlatformInstanceTag>;
using HMODULE = HINSTANCE;
using HMENU = PlatformHandle<struct PlatformMenuTag>;

inline uint32_t HandleBits(HINSTANCE h) { return h.bits; }
inline uint32_t HandleBits(HMETAFILE h) { return h.bits; }
inline uint32_t HandleBits(HGLOBAL h) { return h.bits; }
template <class H>
constexpr H HandleFromBits(uint32_t bits) { return H(bits); }

struct POINT { LONG x, y; };
struct SIZE { LONG cx, cy; };
struct RECT { LONG left, top, right, bottom; };
using LPPOINT = POINT *;
using LPSIZE = SIZE *;
using LPRECT = RECT *;
struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES *;
using LPOVERLAPPED = OVERLAPPED *;

// What each room of the stand-in declares, in the order the names depend on one another.
#include "platform/kernel/win32_kernel.h"
#include "platform/gdi/win32_gdi.h"
#include "platform/user/win32_user.h"

#endif
