#include "gdi_canvas.h"

#include <algorithm>
#include <cmath>

#include "metafile_player.h"

namespace {

// Far enough out for any picture we draw (32767 pixels a side, a few times supersampled), near
// enough that GDI's own arithmetic on a point never overflows.
constexpr double DeviceLimit = double(1 << 26);

LONG DeviceCoordinate(double v)
{
    return static_cast<LONG>(std::lround(v < -DeviceLimit ? -DeviceLimit : v > DeviceLimit ? DeviceLimit : v));
}

class GdiCanvas final : public MetafileCanvas {
public:
    GdiCanvas(HDC dc, int32_t right, int32_t bottom, const DevicePlacement &placement, int32_t hairline)
        : dc(dc), right(right), bottom(bottom), bounds(placement), mapping(placement), hairline(hairline),
          widest(2 * std::hypot(right * placement.sx, bottom * placement.sy))
    {
        saved = SaveDC(dc);
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        IntersectClipRect(dc, DeviceCoordinate(bounds.dx), DeviceCoordinate(bounds.dy),
                          DeviceCoordinate(right * bounds.sx + bounds.dx),
                          DeviceCoordinate(bottom * bounds.sy + bounds.dy));
    }
    ~GdiCanvas()
    {
        RestoreDC(dc, saved);  // selects the DC's own objects again, so that ours can go
        if (pen)
            DeleteObject(pen);
        if (brush)
            DeleteObject(brush);
    }

    bool Refused() const { return refused || saved == 0; }

    // Window (org, ext) onto the bounds: x' = (x - org) * right / ext, a flip when ext < 0.
    void SetMapping(const MetaWindow &w) override
    {
        const double wx = w.hasExtent ? double(right) / w.extX : 1, wy = w.hasExtent ? double(bottom) / w.extY : 1;
        mapping.sx = wx * bounds.sx;
        mapping.sy = wy * bounds.sy;
        mapping.dx = bounds.dx - w.orgX * wx * bounds.sx;
        mapping.dy = bounds.dy - w.orgY * wy * bounds.sy;
    }

    // A pen thinner than a hairline is drawn as one, as GDI draws a pen thinner than a pixel.
    void SetPen(const MetaPen &p) override
    {
        HPEN made = nullptr;
        if (!p.none) {
            const double width = std::min(std::fabs(p.width * mapping.sx), widest);
            const bool thin = p.width == 0 || width < hairline;
            const LOGBRUSH solid{BS_SOLID, p.color & 0xFFFFFFu, 0};
            const DWORD ends = thin && p.width == 0 ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND;
            made = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | ends | PS_JOIN_ROUND,
                                thin ? DWORD(hairline) : DWORD(DeviceCoordinate(width)), &solid, 0, nullptr);
            refused = refused || !made;
        }
        Select(made ? made : GetStockObject(NULL_PEN), pen, made);
    }
    void SetBrush(const MetaBrush &b) override
    {
        HBRUSH made = b.none ? nullptr : CreateSolidBrush(b.color & 0xFFFFFFu);
        refused = refused || (!b.none && !made);
        Select(made ? made : GetStockObject(NULL_BRUSH), brush, made);
    }

    // A shape GDI will not draw (fewer points than it takes) draws nothing, as when GDI plays it.
    void Polygon(const std::vector<MetaPoint> &points, bool evenOdd) override
    {
        SetPolyFillMode(dc, evenOdd ? ALTERNATE : WINDING);
        Place(points);
        ::Polygon(dc, device.data(), static_cast<int>(device.size()));
    }
    void Polyline(const std::vector<MetaPoint> &points) override
    {
        Place(points);
        ::Polyline(dc, device.data(), static_cast<int>(device.size()));
    }

private:
    // Selects `object` and deletes the one of ours it replaces; `made` is ours or null.
    template <class Handle>
    void Select(HGDIOBJ object, Handle &ours, Handle made)
    {
        SelectObject(dc, object);
        if (ours)
            DeleteObject(ours);
        ours = made;
    }

    void Place(const std::vector<MetaPoint> &points)
    {
        device.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            device[i] = POINT{DeviceCoordinate(points[i].x * mapping.sx + mapping.dx),
                              DeviceCoordinate(points[i].y * mapping.sy + mapping.dy)};
    }

    HDC dc;
    int32_t right, bottom;
    DevicePlacement bounds, mapping;
    int32_t hairline;
    // The widest pen drawn, twice the picture's diagonal: from anywhere on the picture it covers
    // the whole of it, so only a line off the picture could show the difference. GDI's cost of a
    // wide pen grows faster than its width (under Wine one of a million pixels takes a quarter of
    // a second, one of 3 million does not finish), and the widest pen a library has, on a graphic
    // one unit across drawn 32767 pixels wide, is over a million.
    double widest;
    int saved = 0;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    bool refused = false;
    std::vector<POINT> device;
};

}  // namespace

std::string DrawMetafileGdi(HDC dc, const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                            const DevicePlacement &placement, int32_t hairline)
{
    GdiCanvas canvas(dc, right, bottom, placement, hairline);
    std::string error = PlayMetafile(bits, right, bottom, canvas);
    if (error.empty() && canvas.Refused())
        error = "cannot draw the picture: GDI made no pen or brush for it";
    return error;
}
