#pragma once
// What the metafile player asks of an output: the narrow set of calls that every picture our
// recorder writes comes down to. The SVG writer and the cairo surfaces are its two kinds.

#include <cstdint>
#include <vector>

struct MetaPoint {
    int32_t x, y;
};

// The logical window set by the metafile. Without an extent, logical units are the bounds'
// units, shifted by the origin; with one, the window is mapped exactly onto the bounds (a
// negative extent flips its axis).
struct MetaWindow {
    int32_t orgX = 0, orgY = 0;
    int32_t extX = 0, extY = 0;
    bool hasExtent = false;
    friend bool operator==(const MetaWindow &, const MetaWindow &) = default;
};

struct MetaPen {
    bool none = false;
    uint16_t width = 0;  // logical units; 0 is a hairline, one device pixel wide
    uint32_t color = 0;  // COLORREF
};

struct MetaBrush {
    bool none = false;
    uint32_t color = 0;  // COLORREF
};

// The player calls SetMapping before the first shape and whenever the window has changed
// since; SetPen and SetBrush at the start (the stock black pen, the stock white brush) and at
// each selection. It never asks for a shape that would draw neither stroke nor fill.
class MetafileCanvas {
public:
    virtual void SetMapping(const MetaWindow &window) = 0;
    virtual void SetPen(const MetaPen &pen) = 0;
    virtual void SetBrush(const MetaBrush &brush) = 0;
    // Filled with the brush under the fill rule (ALTERNATE: even-odd, WINDING: nonzero), then
    // outlined with the pen, closed.
    virtual void Polygon(const std::vector<MetaPoint> &points, bool evenOdd) = 0;
    // Outlined only, never filled.
    virtual void Polyline(const std::vector<MetaPoint> &points) = 0;

protected:
    ~MetafileCanvas() = default;
};
