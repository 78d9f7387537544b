#pragma once
// The GDI stand-in (Linux only; included by platform/win32.h after the handle types): memory
// metafile recording exactly as GDI's metafile surface writes it (the records, the object table,
// the header's size and largest-record fields), the stock, pen and brush objects, and window
// surfaces for previews that record the same records while answering like a screen surface. It
// leaves out rasterising (nothing is ever painted to pixels), disk metafiles, fonts, regions,
// bitmaps and every drawing call the filter does not make. Stricter than GDI in one thing: a
// recording that could not write a record for want of memory is not closed into a metafile.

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
