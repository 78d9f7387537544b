#pragma once
// LibraryReader: the one working object. It owns the open library file, the record's byte
// budget, the window a packed record is unpacked into, and the drawing state and scale of the
// graphic being rendered. Each subsystem adds its operations in its own source file:
//   library/reader.cpp, library/file_reads.cpp  the file, the typed reads, the budget, the window
//   library/directory.cpp, library/directory.h   the header and the directory walk
//   library/packed_bytes.cpp                     the chunk table, packed and window bytes
//   library/fast_unpack.cpp                      Unpack, always equal to library/unpack_rule.h
//   render/*.cpp                                 scale, points, paths, pens, brushes, shapes
//
// A reader is a local object of the call that made it: Reset, Open, work, Close on every path.

#include <cstdint>

#include "common/errors.h"
#include "common/wrapping.h"
#include "platform/win32.h"

enum SeekOrigin : int32_t { FromStart = 0, FromCurrent = 1 };

// Where a drawn record's window puts the graphic: the import's own box, or the preview's square
// that centres it.
enum class GraphicWindow { Picture, Preview };

// Bits of the style byte that every shape operation carries.
enum : uint8_t {
    StyleBrush = 0x01,     // fill with the current brush
    StylePen = 0x02,       // outline with the current pen
    StyleEncoding = 0x0C,  // point encoding: 0 byte deltas, 4 absolute, 8 nibble deltas, C invalid
};

// One axis of one cubic segment in power basis; exists while the segment is stepped.
struct CubicCoefficients {
    int32_t a, b, c, d;
    void InitCubic(int32_t n, int32_t p0, int32_t p1, int32_t p2, int32_t p3);
    int32_t EvalCubic(int32_t n, int32_t t) const;
};

// The value at step t of n: three divisions by n in turn, each truncating toward zero. Inline:
// a curve segment takes fifteen of them.
inline int32_t CubicCoefficients::EvalCubic(int32_t n, int32_t t) const
{
    int32_t v = WrapAdd(WrapMul(WrapAdd(WrapMul(WrapAdd(WrapMul(a, t), b), t), c), t), d);
    if (n == 16)
        return v / 16 / 16 / 16;  // the renderer's steps: the same quotients, by shifts
    v = TruncDiv(v, n);
    v = TruncDiv(v, n);
    return TruncDiv(v, n);
}

// The renderer's 16 steps of one axis in turn, by forward differences: three additions a step
// instead of the three multiplications. The differences of the cubic at t = 0 are a + b + c,
// 6a + 2b and 6a; every sum wraps modulo 2^32 as EvalCubic's do, so each step's value, and its
// quotient, is EvalCubic's.
struct CubicSteps {
    uint32_t v, d1, d2, d3;

    explicit CubicSteps(const CubicCoefficients &k)
        : v(static_cast<uint32_t>(k.d)),
          d1(static_cast<uint32_t>(k.a) + static_cast<uint32_t>(k.b) + static_cast<uint32_t>(k.c)),
          d2(6 * static_cast<uint32_t>(k.a) + 2 * static_cast<uint32_t>(k.b)), d3(6 * static_cast<uint32_t>(k.a))
    {
    }

    // EvalCubic(16, t) of the next t, from 1.
    int32_t Next()
    {
        v += d1;
        d1 += d2;
        d2 += d3;
        return static_cast<int32_t>(v) / 16 / 16 / 16;
    }
};

int32_t NibbleDelta(uint32_t n);
char *CopyName(char *dst, const void *src, int32_t n);

struct LibraryReader {
    // ---- fields, in their declared order ----
    HANDLE file;
    char libraryName[33];
    GraphicKind kind;
    int32_t budget;  // bytes of the record still allowed; negative = no limit (-1 stored)
    int32_t penWidth;
    COLORREF penColor;
    COLORREF brushColor;
    HDC dc;
    HPEN pen;
    HBRUSH brush;
    POINT *points;
    int32_t pointCapacity;
    int32_t pointCount;
    uint8_t *pathCommands;
    uint8_t *window;
    int32_t windowLength;  // while unpacking the size allocated, afterwards the bytes produced
    int32_t windowPos;     // while unpacking the next byte to write, then the next byte to read
    int32_t readingWindow;
    int32_t lengthBits;
    uint16_t width;
    uint16_t height;
    int32_t scaledExtent;
    int32_t scaledWidth;
    int32_t scaledHeight;
    int32_t scaleDivisor;
    uint64_t scaleReciprocal;  // of scaleDivisor, for the bulk point scale (render/axis_scale.h)

    // ---- lifecycle, file and window (library/reader.cpp) ----
    void Reset();
    void Open(const char *path);
    void Close();
    // Ends the graphic drawn (or failed) on an open reader so that the next can be drawn: the pen
    // and brush leave the surface and go, the window, points and commands are freed.
    void EndGraphic();
    void ReadBytes(void *dst, int32_t n);
    uint8_t ReadU8();
    int8_t ReadS8();
    uint16_t ReadU16();
    int16_t ReadS16();
    int32_t ReadS32();
    void Seek(int32_t distance, SeekOrigin origin);
    // Bytes that reads may take outright, with nothing to check (count of them, 0 or more), and
    // taking n of them as that many reads would: the bulk decoders' way past the typed reads.
    const uint8_t *BytesInPlace(int32_t &count) const;
    void TakeInPlace(int32_t n);
    void AllocateWindow(int32_t size);
    void FreeWindow();
    void BeginWindowReads();

    // ---- header and directory (library/directory.cpp) ----
    int32_t ReadHeader();
    void FillGraphicList(HWND listBox);
    void ReadEntryName(int32_t index, char *dst);

    // ---- packed records (library/packed_bytes.cpp, library/fast_unpack.cpp) ----
    int32_t SumChunkSizes(uint16_t tableBytes);
    void Unpack(int32_t packedBytes, int32_t unpackedSize);
    uint8_t ReadPackedByte(int32_t &counter);
    void PutWindowByte(uint8_t value);

    // ---- the renderer (render/renderer.cpp) ----
    // index >= 0: that graphic in the import's window; otherwise the record at recordOffset in
    // the preview's. The library's header is read first either way.
    void DrawGraphic(HDC surface, int32_t recordOffset, int32_t index, ProgressCallback progress);
    // The record at recordOffset, the header already read, in the window asked for.
    void DrawRecord(HDC surface, int32_t recordOffset, GraphicWindow window, ProgressCallback progress);
    int32_t PenWidthFor(uint8_t w) const;

    // ---- coordinates, points and paths (render/scale.cpp, render/points.cpp, render/path.cpp) ----
    void ComputeScale();
    int32_t ScaleCoord(int32_t v) const;
    int32_t ClampX(int32_t v) const;
    int32_t ClampY(int32_t v) const;
    int32_t ScaledX(int32_t v) const;
    int32_t ScaledY(int32_t v) const;
    void AppendScaledPoint(int32_t x, int32_t y);
    void ReadScaledPoints(int32_t &x, int32_t &y, uint8_t style, int32_t n);
    // The same points, stored not in the list but in a metafile record's form at `record`.
    void ReadScaledPointsToRecord(int32_t &x, int32_t &y, uint8_t style, int32_t n, uint8_t *record);
    void ReadPoint(int32_t &x, int32_t &y, uint8_t style);
    void ReadControlPoints(int32_t &x, int32_t &y, uint8_t style, POINT (&control)[3]);
    void ReadBytePoint(int32_t &x, int32_t &y);
    void ReadAbsolutePoint(int32_t &x, int32_t &y);
    void ReadNibblePoint(int32_t &x, int32_t &y);
    int32_t CountPathPoints(int32_t pointsPerCurve, int32_t length) const;
    bool DrawPath(int32_t &x, int32_t &y);
    void DrawCurveSegment(int32_t &x, int32_t &y, uint8_t style);
    void EmitPointList(uint8_t style);
    bool DrawPointsInRecord(int32_t &x, int32_t &y, uint8_t style, int32_t n, bool line);

    // ---- pens and brushes (render/pens_and_brushes.cpp) ----
    void BeginDrawing(HDC surface);
    void EndDrawing();
    void SelectStyle(uint8_t flags);
    void SetPen(int32_t w, COLORREF color);
    void ReleasePen();
    void SetBrush(COLORREF color);
    void ReleaseBrush();

    // ---- the point list and the path commands (render/shape_buffers.cpp) ----
    // Allocate* gives a shape its list or buffer, in the memory of the shapes before it where
    // that is large enough; Free* lets the memory go.
    void AllocatePoints(int32_t n);
    void FreePoints();
    void AppendPoint(int32_t x, int32_t y);
    void AllocatePathCommands(int32_t n);
    void FreePathCommands();

    // ---- shape output (render/shapes.cpp) ----
    bool IsClosed() const;
    void EmitPolygon();
    void EmitPolyline();
    void EmitRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // ---- our read-ahead buffer over the file (library/file_reads.cpp) ----
    // Not part of the reader's format state: it only makes many small reads cost few system
    // reads. Every budget rule and error is decided before the buffer is consulted.
    uint8_t *readAhead;
    int32_t readAheadLength;  // valid bytes in readAhead
    int32_t readAheadPos;     // next byte to hand out
    int64_t readAheadEnd;     // the file offset no fill reads past (a record's end); -1: none

    // ---- the memory behind the point list and the path commands (render/shape_buffers.cpp) ----
    // Kept from shape to shape and freed with the graphic, so that a shape costs no allocation
    // unless it is larger than every one before it; pointCapacity stays the shape's own count.
    int32_t pointRoom;        // points that `points` has room for
    int32_t pathCommandRoom;  // bytes that `pathCommands` has room for
};

// Surface set-up shared by the import and the preview (render/surface.cpp).
void PrepareSurface(HDC dc);
