#include "library/directory.h"
#include "library/reader.h"
#include "common/wrapping.h"

namespace {

enum : uint8_t {
    OpEnd = 0,
    OpPolyline = 1,
    OpRectangle = 2,
    OpPolygon = 8,
    OpPath = 11,
    OpPenWidth = 12,
    OpBrushColor = 14,
    OpPenColor = 15,
    OpSkipByte = 16,
};


// The last 7 bytes of a record or fewer are never interpreted.
constexpr int32_t SmallestOperationBudget = 8;

// y grows upward: the window's top-left corner is logical (0, height). The preview's square
// window centres a tall graphic across and a wide one up and down.
void SetGraphicWindow(LibraryReader &r, bool preview)
{
    if (!preview) {
        SetWindowExtEx(r.dc, r.scaledWidth, -r.scaledHeight, nullptr);
        SetWindowOrgEx(r.dc, 0, r.scaledHeight, nullptr);
        return;
    }
    SetWindowExtEx(r.dc, r.scaledExtent, -r.scaledExtent, nullptr);
    if (r.kind == KindTall)
        SetWindowOrgEx(r.dc, (r.scaledWidth - r.scaledExtent) / 2, r.scaledExtent, nullptr);
    else if (r.kind == KindWide)
        SetWindowOrgEx(r.dc, 0, r.scaledExtent + (r.scaledHeight - r.scaledExtent) / 2, nullptr);
    else
        SetWindowOrgEx(r.dc, 0, r.scaledExtent, nullptr);
}

COLORREF ReadColor(LibraryReader &r)
{
    const uint32_t red = r.ReadU8();
    const uint32_t green = r.ReadU8();
    const uint32_t blue = r.ReadU8();
    return red + 256 * green + 65536 * blue;
}

// Polyline and polygon: a counted list of points in the style's encoding.
void DrawPointList(LibraryReader &r, uint8_t code, int32_t &x, int32_t &y)
{
    uint8_t style = r.ReadU8();
    const uint16_t n = r.ReadU16();
    if (code == OpPolyline)
        style |= StylePen;  // an open line is always drawn with the pen
    r.SelectStyle(style);
    r.AllocatePoints(n);
    if (r.DrawPointsInRecord(x, y, style, n, code == OpPolyline))
        return;
    r.ReadScaledPoints(x, y, style, n);
    if (code == OpPolyline)
        r.EmitPolyline();
    else
        r.EmitPointList(style);
}

// Absolute 16-bit corners whatever the style's encoding bits say; the second corner becomes
// the current point.
void DrawRectangle(LibraryReader &r, int32_t &x, int32_t &y)
{
    const uint8_t style = r.ReadU8();
    const uint16_t x1 = r.ReadU16();
    const uint16_t y1 = r.ReadU16();
    const uint16_t x2 = r.ReadU16();
    const uint16_t y2 = r.ReadU16();
    r.SelectStyle(style);
    x = x2;
    y = y2;
    r.EmitRectangle(r.ScaledX(x1), r.ScaledY(y2), r.ScaledX(x2), r.ScaledY(y1));
}

// Carries out one operation; false when it ends the graphic at once.
bool DrawOperation(LibraryReader &r, uint8_t code, int32_t &x, int32_t &y)
{
    switch (code) {
    case OpEnd:
        return false;
    case OpPolyline:
    case OpPolygon:
        DrawPointList(r, code, x, y);
        return true;
    case OpRectangle:
        DrawRectangle(r, x, y);
        return true;
    case OpPath:
        return r.DrawPath(x, y);
    case OpPenWidth:
        r.SetPen(r.PenWidthFor(r.ReadU8()), r.penColor);
        return true;
    case OpBrushColor:
        r.SetBrush(ReadColor(r));
        return true;
    case OpPenColor:
        r.SetPen(r.penWidth, ReadColor(r));
        return true;
    case OpSkipByte:
        r.ReadU8();
        return true;
    default:
        r.ReadU8();
        r.ReadU8();
        return false;
    }
}

// Reports 5, 10, 15 ... as the budget falls by twentieths.
struct Progress {
    ProgressCallback report;
    int32_t percent = 0;
    int32_t step;
    int32_t threshold;

    Progress(ProgressCallback callback, int32_t budget)
        : report(callback), step(budget / 20), threshold(WrapSub(budget, step))
    {
    }

    // At most one report per operation, however much the operation consumed; no cap at 100.
    void BeforeOperation(int32_t budget)
    {
        if (!report || budget > threshold)
            return;
        percent = WrapAdd(percent, 5);
        report(percent);
        threshold = WrapSub(threshold, step);
    }
};

}  // namespace

int32_t LibraryReader::PenWidthFor(uint8_t w) const
{
    return kind == KindSquare ? w * 12 : w;
}

void LibraryReader::DrawGraphic(HDC surface, int32_t recordOffset, int32_t index, ProgressCallback progress)
{
    // Record i follows the directory and the records before it.
    const int32_t entryCount = ReadListableHeader(*this);
    if (index >= 0)
        recordOffset = WalkEntries(*this, index, FirstRecordOffset(entryCount), [](const char *, int32_t) {});
    DrawRecord(surface, recordOffset, index < 0 ? GraphicWindow::Preview : GraphicWindow::Picture, progress);
}

void LibraryReader::DrawRecord(HDC surface, int32_t recordOffset, GraphicWindow window, ProgressCallback progress)
{
    Seek(recordOffset, FromStart);

    // Stored at once, so that the rest of the record header counts against it.
    budget = ReadS32();
    const int32_t unpackedSize = ReadS32();
    lengthBits = ReadU8();
    ReadU8();
    width = ReadU16();
    height = ReadU16();
    if (width == 0 && height == 0)
        throw FilterError(BadFileData);  // an empty box has no scale
    ComputeScale();
    BeginDrawing(surface);
    SetGraphicWindow(*this, window == GraphicWindow::Preview);

    Seek(2, FromCurrent);
    const uint16_t tableBytes = ReadU16();
    Seek(6, FromCurrent);
    if (tableBytes != 0) {
        Unpack(SumChunkSizes(tableBytes), unpackedSize);
        BeginWindowReads();
    }

    int32_t x = 0, y = 0;
    Progress report(progress, budget);
    while (budget >= SmallestOperationBudget) {
        report.BeforeOperation(budget);
        if (!DrawOperation(*this, ReadU8(), x, y))
            return;
    }
    if (progress)
        progress(100);
}
