#pragma once
// cairo's objects held for a scope and destroyed on every way out of it, an exception for want
// of memory included, and the sink that gathers a surface's file in memory.

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextRelease {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};
using OwnedSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using OwnedContext = std::unique_ptr<cairo_t, CairoContextRelease>;

// What a cairo stream writes. No exception may cross cairo's C frames, and cairo is not told of
// a write that found no memory either: its PDF surface does not survive a failed write (1.16
// crashes finishing one, or hands out a cut file as finished). The write is remembered instead,
// and Take throws bad_alloc for it once cairo is done.
struct CairoBytes {
    std::vector<uint8_t> bytes;
    bool failed = false;

    std::vector<uint8_t> Take()
    {
        if (failed)
            throw std::bad_alloc();
        return std::move(bytes);
    }
};

// A cairo_write_func_t for a CairoBytes closure.
inline cairo_status_t AppendToBytes(void *closure, const unsigned char *data, unsigned int length)
{
    auto *sink = static_cast<CairoBytes *>(closure);
    if (sink->failed)
        return CAIRO_STATUS_SUCCESS;
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + length);
    } catch (const std::bad_alloc &) {
        sink->failed = true;
        sink->bytes = {};
    }
    return CAIRO_STATUS_SUCCESS;
}
