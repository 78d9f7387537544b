// Pictures drawn through cairo: the PNG's format, resolution and title, its pixels exactly the
// ones drawn, transparency, the mapping, the fill rules and the widths of hairlines and wide
// pens, and the same refusals as the SVG writer.
#include <gtest/gtest.h>

#include <cairo.h>

#include "cairo_canvas.h"
#include "cairo_handles.h"
#include "png_file.h"
#include "recording.h"
#include "svg_player.h"

namespace {

struct Raster {
    std::vector<uint8_t> png;
    cairo_surface_t *surface = nullptr;
    int width = 0, height = 0;
    ~Raster() { cairo_surface_destroy(surface); }

    uint32_t Pixel(int x, int y) const  // premultiplied ARGB
    {
        const unsigned char *row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t *>(row)[x];
    }
    int Alpha(int x, int y) const { return static_cast<int>(Pixel(x, y) >> 24); }
    // Coverage across the column at x, in pixels: a line one pixel wide sums to about one.
    double ColumnCoverage(int x) const
    {
        double sum = 0;
        for (int y = 0; y < height; ++y)
            sum += Alpha(x, y) / 255.0;
        return sum;
    }
};

struct Reading {
    const std::vector<uint8_t> *bytes;
    size_t at = 0;
};

cairo_status_t ReadPng(void *closure, unsigned char *data, unsigned int length)
{
    auto *r = static_cast<Reading *>(closure);
    if (r->at + length > r->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(r->bytes->begin() + static_cast<ptrdiff_t>(r->at), length, data);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// A PNG read back by cairo's own reader (libpng's decoder), premultiplied again.
cairo_surface_t *DecodedPng(const std::vector<uint8_t> &png)
{
    Reading reading{&png};
    return cairo_image_surface_create_from_png_stream(ReadPng, &reading);
}

// The picture of (0, 0, right, bottom) as our PNG, read back.
void Render(Raster &out, const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, RasterScale scale = {},
            std::string_view title = {})
{
    std::string error;
    ASSERT_TRUE(PicturePng(bits, right, bottom, scale, title, out.png, error)) << error;
    out.surface = DecodedPng(out.png);
    ASSERT_EQ(cairo_surface_status(out.surface), CAIRO_STATUS_SUCCESS);
    out.width = cairo_image_surface_get_width(out.surface);
    out.height = cairo_image_surface_get_height(out.surface);
}

uint32_t Big32(const std::vector<uint8_t> &b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The file's chunks in order, each its type followed by its data.
std::vector<std::string> Chunks(const std::vector<uint8_t> &png)
{
    std::vector<std::string> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = Big32(png, at);
        chunks.emplace_back(png.begin() + static_cast<ptrdiff_t>(at + 4),
                            png.begin() + static_cast<ptrdiff_t>(std::min(png.size(), at + 8 + length)));
        at += 12 + length;
    }
    return chunks;
}

// Whether two ARGB32 surfaces of one size hold the same pixels; the first difference, if not.
testing::AssertionResult SamePixels(cairo_surface_t *a, cairo_surface_t *b)
{
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b))
        return testing::AssertionFailure() << "the sizes differ";
    for (int y = 0; y < h; ++y) {
        const auto *ra = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto *rb = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            if (ra[x] != rb[x])
                return testing::AssertionFailure() << "at (" << x << ", " << y << ") " << ra[x] << " against " << rb[x];
    }
    return testing::AssertionSuccess();
}

// A picture of 1 x 0.5 inch, y growing upward as the import sets it up.
std::vector<uint8_t> Picture(const std::function<void(HDC)> &calls)
{
    return RecordMetafile([&](HDC dc) {
        SetUpPicture(dc, 2160, 1080);
        calls(dc);
    });
}

const POINT leftHalf[] = {{0, 0}, {1080, 0}, {1080, 1080}, {0, 1080}};

TEST(CairoPlayer, PngIsEightBitRgbaWithItsResolution)
{
    const std::vector<uint8_t> bits = Picture([](HDC dc) { Polygon(dc, leftHalf, 4); });
    struct Case {
        RasterScale scale;
        uint32_t width, height, pixelsPerMetre;
    };
    for (const Case c : {Case{{96, 0}, 96, 48, 3780}, Case{{300, 0}, 300, 150, 11811}, Case{{96, 200}, 200, 100, 7874}}) {
        Raster r;
        Render(r, bits, 2160, 1080, c.scale);
        const std::vector<uint8_t> &png = r.png;
        EXPECT_EQ(Big32(png, 16), c.width);
        EXPECT_EQ(Big32(png, 20), c.height);
        EXPECT_EQ(png[24], 8) << "bit depth";
        EXPECT_EQ(png[25], 6) << "colour type: RGBA";
        // pHYs right after IHDR: length 9, x and y pixels per metre, unit 1 (metre).
        ASSERT_GT(png.size(), 54u);
        EXPECT_EQ(Big32(png, 33), 9u);
        EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "pHYs");
        EXPECT_EQ(Big32(png, 41), c.pixelsPerMetre);
        EXPECT_EQ(Big32(png, 45), c.pixelsPerMetre);
        EXPECT_EQ(png[49], 1);
    }
}

TEST(CairoPlayer, PngTitleIsAnUtf8TextChunkAfterTheResolution)
{
    const std::vector<uint8_t> bits = Picture([](HDC dc) { Polygon(dc, leftHalf, 4); });
    const std::string title = "\xC3\x89toile \xE2\x80\x93 \xE6\x98\x9F";  // Étoile – 星
    struct Case {
        std::string_view title;
        std::vector<std::string> types;
    };
    for (const Case &c : {Case{title, {"IHDR", "pHYs", "iTXt", "IDAT", "IEND"}}, Case{"", {"IHDR", "pHYs", "IDAT", "IEND"}}}) {
        Raster r;
        Render(r, bits, 2160, 1080, {}, c.title);
        std::vector<std::string> types;
        for (const std::string &chunk : Chunks(r.png)) {
            if (types.empty() || chunk.substr(0, 4) != types.back())
                types.push_back(chunk.substr(0, 4));
            if (chunk.starts_with("iTXt")) {  // keyword, NUL, uncompressed (0, 0), no language, NUL, NUL
                EXPECT_EQ(chunk.substr(4), std::string("Title\0\0\0\0\0", 10) + title);
            }
        }
        EXPECT_EQ(types, c.types) << c.title;
    }
}

// Every alpha with every colour value it can hold, and a drawn picture's antialiased edges: the
// pixels a reader decodes (and premultiplies again) are exactly those cairo drew.
TEST(CairoPlayer, PngDecodesToExactlyTheSurfaceDrawn)
{
    std::string error;
    const OwnedSurface every(TransparentSurface(256, 256, error));
    ASSERT_TRUE(every) << error;
    cairo_surface_flush(every.get());
    for (uint32_t a = 0; a < 256; ++a) {
        auto *row = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(every.get()) +
                                                 a * cairo_image_surface_get_stride(every.get()));
        for (uint32_t c = 0; c < 256; ++c) {
            const uint32_t r = std::min(c, a);
            row[c] = a << 24 | r << 16 | (a - r) << 8 | r / 2;
        }
    }
    cairo_surface_mark_dirty(every.get());

    const POINT star[] = {{100, 100}, {1080, 1000}, {2060, 100}, {100, 700}, {2060, 700}};
    const std::vector<uint8_t> bits = Picture([&](HDC dc) {
        SelectObject(dc, CreateSolidBrush(0x3080F0));
        SelectObject(dc, CreatePen(PS_SOLID, 30, 0x102030));
        Polygon(dc, star, 5);
    });
    const OwnedSurface drawn(TransparentSurface(103, 51, error));
    ASSERT_TRUE(drawn) << error;
    {
        const OwnedContext cr(cairo_create(drawn.get()));
        cairo_scale(cr.get(), 103.0 / 2160, 51.0 / 1080);
        ASSERT_EQ(DrawMetafile(cr.get(), bits, 2160, 1080, 1.0), "");
    }

    for (cairo_surface_t *surface : {every.get(), drawn.get()}) {
        std::vector<uint8_t> png;
        ASSERT_TRUE(PngBytes(surface, 3780, "", png, error)) << error;
        const OwnedSurface decoded(DecodedPng(png));
        ASSERT_EQ(cairo_surface_status(decoded.get()), CAIRO_STATUS_SUCCESS);
        EXPECT_TRUE(SamePixels(decoded.get(), surface));
    }
}

TEST(CairoPlayer, TransparentWhereNothingIsPaintedAndRightWayUp)
{
    // A red square in the bottom left quarter: logical y 0 is the picture's bottom.
    const POINT quarter[] = {{0, 0}, {1080, 0}, {1080, 540}, {0, 540}};
    Raster r;
    Render(r, Picture([&](HDC dc) {
        SelectObject(dc, CreateSolidBrush(0x0000FF));
        SelectObject(dc, GetStockObject(NULL_PEN));
        Polygon(dc, quarter, 4);
    }), 2160, 1080);
    EXPECT_EQ(r.Pixel(10, 40), 0xFFFF0000u) << "opaque red in the bottom left";
    EXPECT_EQ(r.Pixel(10, 5), 0u) << "transparent above it";
    EXPECT_EQ(r.Pixel(80, 40), 0u) << "transparent beside it";
}

TEST(CairoPlayer, FillRules)
{
    // A square traced twice the same way round: wound twice, so even-odd leaves it empty.
    const POINT twice[] = {{200, 200}, {1800, 200}, {1800, 900}, {200, 900}, {200, 200},
                           {1800, 200}, {1800, 900}, {200, 900}};
    for (const int mode : {ALTERNATE, WINDING}) {
        Raster r;
        Render(r, Picture([&](HDC dc) {
            SetPolyFillMode(dc, mode);
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            SelectObject(dc, GetStockObject(NULL_PEN));
            Polygon(dc, twice, 8);
        }), 2160, 1080);
        EXPECT_EQ(r.Alpha(48, 24), mode == WINDING ? 255 : 0) << mode;
    }
}

TEST(CairoPlayer, HairlinesAndThinPensAreOneDevicePixelAndWidePensTheirWidth)
{
    const POINT across[] = {{0, 530}, {2160, 530}};
    struct Case {
        int32_t dpi;
        int width;        // logical units
        double coverage;  // pixels across the line
    };
    // 216 units is a tenth of an inch; 12 units at 48 dpi would be a quarter of a pixel, 36 at 96
    // dpi 1.6 pixels.
    for (const Case c : {Case{48, 0, 1}, Case{96, 0, 1}, Case{300, 0, 1}, Case{48, 12, 1}, Case{300, 4, 1},
                         Case{96, 36, 1.6}, Case{96, 216, 9.6}, Case{300, 216, 30}}) {
        Raster r;
        Render(r, Picture([&](HDC dc) {
            SelectObject(dc, CreatePen(PS_SOLID, c.width, 0));
            Polyline(dc, across, 2);
        }), 2160, 1080, RasterScale{c.dpi, 0});
        EXPECT_NEAR(r.ColumnCoverage(r.width / 2), c.coverage, 0.05) << c.dpi << " dpi, width " << c.width;
    }
}

TEST(CairoPlayer, RefusesWhatTheSvgWriterRefuses)
{
    for (const auto &calls : std::vector<std::function<void(HDC)>>{
             [](HDC dc) { SetViewportExtEx(dc, 10, 10, nullptr); },
             [](HDC dc) { SetMapMode(dc, MM_TEXT); }}) {
        const std::vector<uint8_t> bits = RecordMetafile(calls);
        std::vector<uint8_t> png;
        std::string error;
        EXPECT_FALSE(PicturePng(bits, 100, 100, RasterScale{}, "", png, error));
        EXPECT_EQ(error, MetafileToSvg(bits, 100, 100).error);
        EXPECT_TRUE(png.empty());
    }
}

TEST(CairoPlayer, PixelSizes)
{
    struct Case {
        int32_t right, bottom;
        RasterScale scale;
        int32_t width, height;  // 0: refused
    };
    const Case cases[] = {
        {2160, 1080, {96, 0}, 96, 48},
        {3, 3, {96, 0}, 1, 1},                 // at least a pixel
        {4320, 2160, {96, 1000}, 1000, 500},   // the longer edge
        {2160, 4320, {96, 1000}, 500, 1000},
        {32767, 32767, {2400, 0}, 0, 0},        // 36409 pixels a side
        {21600, 21600, {1000, 0}, 0, 0},        // 10000 x 10000, more than we hold
        {2160, 2160, {0, 0}, 0, 0},
    };
    for (const Case &c : cases) {
        PixelSize size;
        std::string error;
        const bool made = RasterPixels(c.right, c.bottom, c.scale, size, error);
        EXPECT_EQ(made, c.width != 0) << c.right << "x" << c.bottom << ": " << error;
        if (made) {
            EXPECT_EQ(size.width, c.width);
            EXPECT_EQ(size.height, c.height);
        }
    }
}

}  // namespace
