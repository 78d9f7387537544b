// Our .wmf and .svg files, read by programs that are not ours: wmf2svg (libwmf) must accept the
// placeable metafile, and librsvg must draw the SVG the right way up. Skipped where the tools
// are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "placeable.h"
#include "recording.h"
#include "svg_player.h"
#include "writer.h"

namespace {

bool Installed(const char *tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Scratch(const char *name)
{
    return testing::TempDir() + "kelvara_wmf_readers_" + name;
}

void WriteFile(const std::string &path, const std::string &text)
{
    kw::WriteWholeFile(path, kw::Bytes(text.begin(), text.end()));
}

std::string ReadFile(const std::string &path)
{
    const kw::Bytes bytes = kw::ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// A 2 x 1 inch picture, y upward: a red square in the lower-left quarter, a hairline along the
// top, a wide blue line on the right, and objects created, reused and deleted on the way.
std::vector<uint8_t> Picture()
{
    return RecordMetafile([](HDC dc) {
        SetUpPicture(dc, 4320, 2160);
        HBRUSH red = CreateSolidBrush(0x0000FF);
        HPEN blue = CreatePen(PS_SOLID, 100, 0xFF0000);
        const POINT square[] = {{100, 100}, {1000, 100}, {1000, 1000}, {100, 1000}};
        const POINT top[] = {{100, 2000}, {4200, 2000}};
        const POINT right[] = {{3500, 200}, {3500, 1800}};
        SelectObject(dc, red);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Polygon(dc, square, 4);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Polyline(dc, top, 2);
        SelectObject(dc, blue);
        Polyline(dc, right, 2);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(blue);
        DeleteObject(red);
    });
}

TEST(WmfReaders, Wmf2svgAcceptsThePlaceableMetafile)
{
    // scripts/setup installs it: its absence is a failure, not a reason to skip.
    ASSERT_TRUE(Installed("wmf2svg")) << "wmf2svg is not installed (scripts/setup)";
    std::vector<uint8_t> file = PlaceableMetafile(Picture(), 4320, 2160);
    const std::string wmf = Scratch("picture.wmf"), svg = Scratch("wmf2svg.svg"), err = Scratch("wmf2svg.err");
    WriteFile(wmf, std::string(file.begin(), file.end()));
    std::string command = "wmf2svg -o '" + svg + "' '" + wmf + "' 2>'" + err + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(err), "");
    EXPECT_NE(ReadFile(svg).find("fill:red"), std::string::npos);  // the square was read
}

// Prints the colour at each x,y of a PNG as "r g b" (a plain decoder: librsvg writes 8-bit
// RGBA, not interlaced).
const char *pixelScript = R"(import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat = 8, b''
while pos < len(data):
    n, kind = struct.unpack_from('>I4s', data, pos)
    body = data[pos + 8:pos + 8 + n]
    pos += 12 + n
    if kind == b'IHDR': w, h, depth, colour = struct.unpack_from('>IIBB', body)
    if kind == b'IDAT': idat += body
bpp = {2: 3, 6: 4}[colour]
raw, rows, prev, i = zlib.decompress(idat), [], bytearray(w * bpp), 0
for y in range(h):
    f, line = raw[i], bytearray(raw[i + 1:i + 1 + w * bpp])
    i += 1 + w * bpp
    for x in range(len(line)):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]
        c = prev[x - bpp] if x >= bpp else 0
        p = a + b - c
        pred = [0, a, b, (a + b) // 2, a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c][f]
        line[x] = (line[x] + pred) & 255
    rows.append(line)
    prev = line
for point in sys.argv[2:]:
    x, y = map(int, point.split(','))
    print(*rows[y][x * bpp:x * bpp + 3])
)";

TEST(WmfReaders, RsvgDrawsTheSvgTheRightWayUp)
{
    ASSERT_TRUE(Installed("rsvg-convert") && Installed("python3"))
        << "rsvg-convert or python3 is not installed (scripts/setup)";
    SvgPicture picture = MetafileToSvg(Picture(), 4320, 2160);
    ASSERT_EQ(picture.error, "");
    const std::string svg = Scratch("picture.svg"), png = Scratch("picture.png"), script = Scratch("pixels.py");
    const std::string out = Scratch("pixels.txt");
    WriteFile(svg, picture.svg);
    WriteFile(script, pixelScript);
    // At the picture's own size, 96 pixels to the inch: 192 x 96, 22.5 logical units a pixel.
    ASSERT_EQ(std::system(("rsvg-convert -b white -o '" + png + "' '" + svg + "'").c_str()), 0);
    // The hairline is one pixel wide but not on the pixel grid: rows 6 and 7 share it.
    const std::string points = " 24,72 24,24 155,48 186,48 100,6 100,7 100,40";
    ASSERT_EQ(std::system(("python3 '" + script + "' '" + png + "'" + points + " >'" + out + "'").c_str()), 0);
    std::istringstream lines(ReadFile(out));
    std::vector<std::string> colours;
    for (std::string line; std::getline(lines, line);)
        colours.push_back(line);
    ASSERT_EQ(colours.size(), 7u);
    EXPECT_EQ(colours[0], "255 0 0");      // inside the square, which sits at the bottom
    EXPECT_EQ(colours[1], "255 255 255");  // above it: white
    EXPECT_EQ(colours[2], "0 0 255");      // on the wide line
    EXPECT_EQ(colours[3], "255 255 255");  // right of it
    int darkest = std::min(std::stoi(colours[4]), std::stoi(colours[5]));
    EXPECT_LT(darkest, 128) << colours[4] << " / " << colours[5];  // the hairline at logical y 2000
    EXPECT_EQ(colours[6], "255 255 255");
}

}  // namespace
