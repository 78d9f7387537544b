#pragma once
// The Win32 calls the filter makes. On Windows this is the real <windows.h>; elsewhere our own
// stand-in declares the same names with the same meaning, so the filter is one source.
//
// Handles on the stand-in are 32-bit table indices, never pointers, so that they fit the 32-bit
// fields the host shares with us (the block's module handle, the picture's metafile handle).
// Code that stores a handle in such a field goes through HandleBits / HandleFromBits below.

#include <cstdint>

#ifdef _WIN32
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

// ---- files ----
#define INVALID_HANDLE_VALUE (HANDLE(0xFFFFFFFFu))
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(0xFFFFFFFFu))
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD FILE_SHARE_READ = 0x00000001u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD FILE_TYPE_UNKNOWN = 0;
constexpr DWORD FILE_TYPE_DISK = 1;
constexpr DWORD FILE_TYPE_CHAR = 2;
constexpr DWORD FILE_TYPE_PIPE = 3;

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
DWORD GetFileType(HANDLE file);
BOOL CloseHandle(HANDLE object);

// ---- movable global memory ----
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);

LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int maxLength);

// ---- windows and list boxes ----
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr LRESULT LB_ERR = -1;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DestroyWindow(HWND window);

// Dialogs, controls, menus, strings and the message queue.
#include "platform/win32_user.h"

// ---- GDI ----
constexpr int MM_ANISOTROPIC = 8;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int WHITE_BRUSH = 0;
constexpr int NULL_BRUSH = 5;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
constexpr int ERROR = 0;
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int WHITE_PEN = 6;
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr DWORD PATCOPY = 0x00F00021u;

HDC CreateMetaFileA(LPCSTR fileName);
HMETAFILE CloseMetaFile(HDC dc);
BOOL DeleteMetaFile(HMETAFILE metafile);
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID data);

int SetMapMode(HDC dc, int mode);
int SetPolyFillMode(HDC dc, int mode);
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
HGDIOBJ GetStockObject(int object);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL Polygon(HDC dc, const POINT *points, int count);
BOOL Polyline(HDC dc, const POINT *points, int count);
int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

#endif
