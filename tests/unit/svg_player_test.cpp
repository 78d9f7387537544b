// Playing recorded metafiles into SVG.
#include <algorithm>

#include <gtest/gtest.h>

#include "recording.h"
#include "svg_markup.h"
#include "svg_player.h"

namespace {

const POINT triangle[] = {{0, 0}, {2160, 0}, {1080, 2160}};

// Expected right after the svg tag when a hairline is drawn, and absent otherwise. Each hairline
// also carries stroke-width 22.5, which is 2160 / 96, one CSS pixel at 2160 units an inch; a
// viewer that does not know vector-effect keeps that width.
const std::string hairlineRule = "<style>@supports (vector-effect:non-scaling-stroke){.hairline{stroke-width:1px;"
                                 "vector-effect:non-scaling-stroke}}</style>\n";

// A picture of 1 x 0.5 inch.
void ImportWindow(HDC dc) { SetUpPicture(dc, 2160, 1080); }

// The shapes drawn after the import window, without the document around them.
std::string Shapes(const std::function<void(HDC)> &calls)
{
    SvgPicture picture = MetafileToSvg(RecordMetafile([&](HDC dc) {
        ImportWindow(dc);
        calls(dc);
    }), 2160, 1080);
    EXPECT_EQ(picture.error, "");
    std::string body = picture.svg;
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"0.5in\" "
                             "viewBox=\"0 0 2160 1080\">\n";
    const std::string group = "<g transform=\"matrix(1 0 0 -1 0 1080)\">\n";
    // Cuts front and back only when both are there, and otherwise leaves the body as it is, so an
    // unexpected wrapper shows up in the caller's comparison.
    auto strip = [&](const std::string &front, const std::string &back) {
        if (body.starts_with(front) && body.ends_with(back))
            body = body.substr(front.size(), body.size() - front.size() - back.size());
    };
    // The order runs from the outermost text inward: each strip looks only at the ends of what the
    // one before left. The rule has no closing part, and an empty back matches any ending.
    strip(head, "</svg>\n");
    strip(hairlineRule, "");
    strip(group, "</g>\n");
    return body;
}

TEST(SvgPlayer, WholeDocument)
{
    std::vector<uint8_t> bits = RecordMetafile([](HDC dc) {
        ImportWindow(dc);
        // COLORREF holds blue, green and red from the high byte down, so 0xFF8000 becomes #0080ff
        // here and the pen's 0x0000FF becomes #ff0000.
        HBRUSH brush = CreateSolidBrush(0xFF8000);
        HPEN pen = CreatePen(PS_SOLID, 36, 0x0000FF);
        SelectObject(dc, brush);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Polygon(dc, triangle, 3);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SelectObject(dc, pen);
        Polyline(dc, triangle, 2);
        // Moves the dc off the pen before it is deleted. BLACK_PEN is a hairline, but nothing is
        // drawn with it, so the expected document has no style rule.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        DeleteObject(brush);
    });
    SvgPicture picture = MetafileToSvg(bits, 2160, 1080);
    EXPECT_EQ(picture.error, "");
    EXPECT_EQ(picture.svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"0.5in\" viewBox=\"0 0 2160 1080\">\n"
              "<g transform=\"matrix(1 0 0 -1 0 1080)\">\n"
              "<polygon points=\"0,0 2160,0 1080,2160\" fill=\"#0080ff\" fill-rule=\"evenodd\" stroke=\"none\"/>\n"
              "<polyline points=\"0,0 2160,0\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"36\" "
              "stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n"
              "</g>\n"
              "</svg>\n");
}

TEST(SvgPlayer, StrokesAndFills)
{
    struct Case {
        const char *name;
        std::function<void(HDC)> calls;
        std::string shapes;
    };
    const Case cases[] = {
        {"the defaults: black hairline, white fill, alternate",
         [](HDC dc) { Polygon(dc, triangle, 3); },
         "<polygon points=\"0,0 2160,0 1080,2160\" fill=\"#ffffff\" fill-rule=\"evenodd\" stroke=\"#000000\" "
         "stroke-width=\"22.5\" class=\"hairline\"/>\n"},
        {"winding fills nonzero; a polyline is never filled",
         [](HDC dc) {
             SetPolyFillMode(dc, WINDING);
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Polygon(dc, triangle, 3);
             Polyline(dc, triangle, 3);
         },
         "<polygon points=\"0,0 2160,0 1080,2160\" fill=\"#000000\" fill-rule=\"nonzero\" stroke=\"#000000\" "
         "stroke-width=\"22.5\" class=\"hairline\"/>\n"
         "<polyline points=\"0,0 2160,0 1080,2160\" fill=\"none\" stroke=\"#000000\" stroke-width=\"22.5\" "
         "class=\"hairline\"/>\n"},
        {"what would draw nothing is left out",
         [](HDC dc) {
             // Without a pen a polyline has nothing to show, but a polygon may still have its
             // fill, so it is dropped only once the brush is null too.
             SelectObject(dc, GetStockObject(NULL_PEN));
             Polyline(dc, triangle, 3);
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             Polygon(dc, triangle, 3);
         },
         ""},
        {"deleting frees the slot; the next create takes it and is what draws",
         [](HDC dc) {
             // The two brushes differ only in red, 0x000001 and 0x000002, so the expected #020000
             // proves that the second one draws. A player that kept the old object in the reused
             // slot would write #010000.
             HBRUSH first = CreateSolidBrush(0x000001);
             SelectObject(dc, first);
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             DeleteObject(first);
             HBRUSH second = CreateSolidBrush(0x000002);
             SelectObject(dc, second);
             Polygon(dc, triangle, 3);
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             DeleteObject(second);
         },
         "<polygon points=\"0,0 2160,0 1080,2160\" fill=\"#020000\" fill-rule=\"evenodd\" stroke=\"#000000\" "
         "stroke-width=\"22.5\" class=\"hairline\"/>\n"},
        {"a selected object deleted keeps drawing",
         [](HDC dc) {
             // The selection has to outlive the slot: the pen is deleted before the line is drawn,
             // and its colour and width 5 still appear.
             HPEN pen = CreatePen(PS_SOLID, 5, 0x00FF00);
             SelectObject(dc, pen);
             DeleteObject(pen);
             Polyline(dc, triangle, 2);
         },
         "<polyline points=\"0,0 2160,0\" fill=\"none\" stroke=\"#00ff00\" stroke-width=\"5\" "
         "stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shapes(c.calls), c.shapes) << c.name;
}

// Where logical points land: the window is mapped exactly onto the bounds (0, 0, 2160, 1080).
TEST(SvgPlayer, WindowMapping)
{
    struct Case {
        const char *name;
        std::function<void(HDC)> window;
        std::string start, end;
    };
    // The expected transforms take logical units to the bounds. An origin of (-5, 7) has to land
    // on (0, 0), hence translate(5 -7). A refused zero extent leaves the window unset, so it
    // expects the same empty wrapper as no window at all.
    const Case cases[] = {
        {"no window: logical units are the bounds' units", [](HDC) {}, "", ""},
        {"only an origin shifts", [](HDC dc) { SetWindowOrgEx(dc, -5, 7, nullptr); },
         "<g transform=\"translate(5 -7)\">\n", "</g>\n"},
        {"y upward over the bounds flips y", [](HDC dc) {
             SetWindowExtEx(dc, 2160, -1080, nullptr);
             SetWindowOrgEx(dc, 0, 1080, nullptr);
         }, "<g transform=\"matrix(1 0 0 -1 0 1080)\">\n", "</g>\n"},
        {"both axes flipped", [](HDC dc) {
             SetWindowExtEx(dc, -2160, -1080, nullptr);
             SetWindowOrgEx(dc, 2160, 1080, nullptr);
         }, "<g transform=\"matrix(-1 0 0 -1 2160 1080)\">\n", "</g>\n"},
        {"a square preview window is stretched onto the bounds", [](HDC dc) {
             // x runs from -100 to 1400 and y from 1400 down to -100. The flip is 1300 - y, which
             // turns 1400 into -100 and -100 into 1400, the viewBox's own range. With
             // preserveAspectRatio none the 1500 units stretch by 1.44 across and 0.72 down.
             SetWindowExtEx(dc, 1500, -1500, nullptr);
             SetWindowOrgEx(dc, -100, 1400, nullptr);
         },
         "<svg x=\"0\" y=\"0\" width=\"2160\" height=\"1080\" viewBox=\"-100 -100 1500 1500\" "
         "preserveAspectRatio=\"none\">\n<g transform=\"matrix(1 0 0 -1 0 1300)\">\n",
         "</g>\n</svg>\n"},
        {"a zero extent is refused, as GDI refuses it", [](HDC dc) { SetWindowExtEx(dc, 0, -1080, nullptr); }, "", ""},
    };
    for (const Case &c : cases) {
        SvgPicture picture = MetafileToSvg(RecordMetafile([&](HDC dc) {
            // Window extents can be set only in a scalable mapping mode; in MM_TEXT they are
            // fixed, so this must come before the case's calls.
            SetMapMode(dc, MM_ANISOTROPIC);
            c.window(dc);
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            Polyline(dc, triangle, 2);
        }), 2160, 1080);
        const std::string shape = "<polyline points=\"0,0 2160,0\" fill=\"none\" stroke=\"#000000\" "
                                  "stroke-width=\"22.5\" class=\"hairline\"/>\n";
        const std::string document =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"0.5in\" viewBox=\"0 0 2160 1080\">\n";
        EXPECT_EQ(picture.svg, document + hairlineRule + c.start + shape + c.end + "</svg>\n") << c.name;
    }
}

// Two wrappers in a row, so Shapes leaves the groups in place: after the outer svg is stripped the
// text ends with the inner svg's closing tag, not with a group's.
TEST(SvgPlayer, MappingFollowsTheWindowAsItChanges)
{
    EXPECT_EQ(Shapes([](HDC dc) {
        Polyline(dc, triangle, 2);
        // The window now covers y from 2160 down to 1080. The viewBox starts at 1080, and the flip
        // is 3240 - y, 3240 being 2160 + 1080, which takes 2160 to 1080. The open group has to
        // close before the new one starts.
        SetWindowOrgEx(dc, 0, 2160, nullptr);
        Polyline(dc, triangle, 2);
    }), "<g transform=\"matrix(1 0 0 -1 0 1080)\">\n"
        "<polyline points=\"0,0 2160,0\" fill=\"none\" stroke=\"#000000\" stroke-width=\"22.5\" "
        "class=\"hairline\"/>\n"
        "</g>\n<svg x=\"0\" y=\"0\" width=\"2160\" height=\"1080\" viewBox=\"0 1080 2160 1080\" "
        "preserveAspectRatio=\"none\">\n<g transform=\"matrix(1 0 0 -1 0 3240)\">\n"
        "<polyline points=\"0,0 2160,0\" fill=\"none\" stroke=\"#000000\" stroke-width=\"22.5\" "
        "class=\"hairline\"/>\n</g>\n</svg>\n");
}

// Byte offsets inside a recorded metafile, for damaging it on purpose.
constexpr size_t NoObjectsAt = 10, MaxRecordAt = 12, FirstRecordAt = 18, FunctionAt = 22;

TEST(SvgPlayer, RefusesWhatItCannotPlayExactly)
{
    auto windowed = [](HDC dc) {
        SetViewportExtEx(dc, 10, 10, nullptr);
    };
    // Six records: create at byte 18, select at 32, create at 40, select at 54, delete at 62 and
    // EOF at 70, 76 bytes in all. The second create comes while the first brush still holds its
    // slot, so two slots are needed.
    auto oneBrush = [](HDC dc) {
        HBRUSH brush = CreateSolidBrush(1);
        SelectObject(dc, brush);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    };
    struct Case {
        const char *name;
        std::function<void(HDC)> calls;
        std::function<void(std::vector<uint8_t> &)> damage;
        std::string error;
    };
    // The damaged bytes are little-endian: 0x34, 0x12 reads as 0x1234. For the empty slot, 18 + 14
    // is the select record and 6 more bytes skip its size and function, which leaves its slot
    // number. A brush record is 7 words, one over the mtMaxRecord of 6.
    const Case cases[] = {
        {"a record we never write for a picture", windowed, nullptr,
         "record 1 at byte 18, SETVIEWPORTEXT (0x020E): is not supported"},
        {"FillRect's blit", [](HDC dc) {
             const RECT r = {0, 0, 1, 1};
             FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
         }, nullptr, "record 3 at byte 40, PATBLT (0x061D): is not supported"},
        {"an unknown function", windowed, [](std::vector<uint8_t> &b) { b[FunctionAt] = 0x34; b[FunctionAt + 1] = 0x12; },
         "record 1 at byte 18, function 0x1234: is not supported"},
        {"another mapping mode", [](HDC dc) { SetMapMode(dc, MM_TEXT); }, nullptr,
         "record 1 at byte 18, SETMAPMODE (0x0103): mapping mode 1 is not supported"},
        {"too few slots", oneBrush, [](std::vector<uint8_t> &b) { b[NoObjectsAt] = 1; },
         "record 3 at byte 40, CREATEBRUSHINDIRECT (0x02FC): the object table of 1 slots (mtNoObjects) is full"},
        {"a record over mtMaxRecord", oneBrush, [](std::vector<uint8_t> &b) { b[MaxRecordAt] = 6; },
         "record 1 at byte 18, CREATEBRUSHINDIRECT (0x02FC): 7 words, larger than mtMaxRecord 6"},
        {"a select of an empty slot", oneBrush, [](std::vector<uint8_t> &b) { b[FirstRecordAt + 14 + 6] = 9; },
         "record 2 at byte 32, SELECTOBJECT (0x012D): slot 9 holds no object"},
        {"a size that is not the metafile's", oneBrush, [](std::vector<uint8_t> &b) { b.push_back(0); b.push_back(0); },
         "mtSize says 76 bytes, the metafile has 78"},
        {"no EOF record", [](HDC dc) { SetMapMode(dc, MM_ANISOTROPIC); }, [](std::vector<uint8_t> &b) {
             // EOF is 6 bytes, or 3 words. Byte 6 is the low byte of mtSize, which counts words,
             // 16 here; lowering it to 13 keeps the size check satisfied, so that the missing
             // record is what gets reported.
             b.resize(b.size() - 6);
             b[6] -= 3;
         }, "record 2 at byte 26 does not fit the metafile (no EOF record?)"},
        {"records after EOF", [](HDC dc) { SetMapMode(dc, MM_ANISOTROPIC); }, [](std::vector<uint8_t> &b) {
             std::vector<uint8_t> mapMode(b.begin() + 18, b.begin() + 26), eof(b.begin() + 26, b.end());
             b.resize(18);
             b.insert(b.end(), eof.begin(), eof.end());
             b.insert(b.end(), mapMode.begin(), mapMode.end());
         }, "8 bytes follow the EOF record"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bits = RecordMetafile(c.calls);
        if (c.damage)
            c.damage(bits);
        SvgPicture picture = MetafileToSvg(bits, 100, 100);
        EXPECT_EQ(picture.error, c.error) << c.name;
        EXPECT_EQ(picture.svg, "") << c.name;
        EXPECT_EQ(SurveySvg(bits, 100, 100).error, c.error) << c.name;  // before any file is made
    }
    EXPECT_EQ(MetafileToSvg(RecordMetafile([](HDC) {}), 0, 10).error, "the picture's bounds are empty");
    EXPECT_EQ(MetafileToSvg(std::vector<uint8_t>(10), 10, 10).error, "not a metafile: 10 bytes");
}

// kelvara import writes the SVG a buffer at a time as it is made: the buffers make the document
// made whole, and the survey knows before the first shape whether the start needs the hairline
// rule, however late the first hairline comes.
TEST(SvgPlayer, WrittenAsItIsMadeIsTheDocumentMadeWhole)
{
    std::vector<POINT> wave;  // about 100 KB of text a shape, so that a picture spans buffers
    for (int i = 0; i < 10000; ++i)
        wave.push_back({(i * 7) % 2160, (i * 37) % 1080 - 540});
    auto widePolygons = [&](HDC dc) {
        ImportWindow(dc);
        // Width 20 is no hairline. The black pen selected at the end is one but draws nothing
        // within this function, so the first case expects no rule: the survey has to judge by what
        // is drawn, not by what is selected.
        HPEN pen = CreatePen(PS_SOLID, 20, 0x123456);
        SelectObject(dc, pen);
        for (int k = 0; k < 4; ++k)
            Polygon(dc, wave.data(), static_cast<int>(wave.size()));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    };
    struct Case {
        const char *name;
        std::function<void(HDC)> calls;
        bool hairlines;
    };
    const Case cases[] = {
        {"wide pens only", widePolygons, false},
        {"a hairline after many buffers", [&](HDC dc) {
             widePolygons(dc);
             Polyline(dc, triangle, 3);
         }, true},
        {"a hairline pen that draws nothing", [&](HDC dc) {
             widePolygons(dc);
             SelectObject(dc, GetStockObject(NULL_PEN));
             Polyline(dc, triangle, 3);
         }, false},
        {"nothing drawn", ImportWindow, false},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> bits = RecordMetafile(c.calls);
        // The survey is a first pass over the records. WriteSvg needs its answer because the rule
        // stands at the start, which the sink already has when a late hairline comes.
        const SvgSurvey survey = SurveySvg(bits, 2160, 1080);
        EXPECT_EQ(survey.error, "") << c.name;
        EXPECT_EQ(survey.hairlines, c.hairlines) << c.name;
        std::string written;
        size_t largest = 0;
        const SvgSink sink = [&](std::string_view chunk) {
            written += chunk;
            largest = std::max(largest, chunk.size());
        };
        SvgText out(sink);
        // Nothing is flushed by hand afterwards, so WriteSvg must have handed its last, partly
        // filled buffer to the sink by the time it returns.
        EXPECT_EQ(WriteSvg(bits, 2160, 1080, survey, out), "") << c.name;
        const std::string whole = MetafileToSvg(bits, 2160, 1080).svg;
        EXPECT_EQ(written, whole) << c.name;
        EXPECT_EQ(whole.find(hairlineRule) != std::string::npos, c.hairlines) << c.name;
        EXPECT_LE(largest, 64u * 1024) << c.name;
        EXPECT_TRUE(whole.size() < 64 * 1024 || largest < whole.size()) << c.name;
    }
}

TEST(SvgPlayer, SizeInInches)
{
    // Units divided by 2160, rounded to four decimals, with trailing zeros dropped: 12000 gives
    // 5.55555... and so 5.5556, 1 gives 0.00046... and so 0.0005. The zero of 10in belongs to the
    // number and stays.
    const std::pair<int32_t, const char *> cases[] = {
        {2160, "1in"}, {1080, "0.5in"}, {12000, "5.5556in"}, {1, "0.0005in"}, {21600, "10in"}, {4319, "1.9995in"}};
    for (auto [units, text] : cases)
        EXPECT_EQ(SvgInches(units), text) << units;
}

}  // namespace
