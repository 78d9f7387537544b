// Shapes whose points are decoded straight into their records against the same shapes drawn
// through the point list: the same metafile bytes and the same code for every shape, and under
// a sweep of every failure point, the same call failing at each point with the same outcome.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "platform/gdi/records_in_place.h"
#include "platform/hooks/failure_injection.h"
#include "platform/hooks/failure_points.h"

namespace {

constexpr uint8_t Pen = StylePen;
constexpr uint8_t Filled = StyleBrush | StylePen;

struct Outcome {
    int16_t code = 0;
    std::vector<uint8_t> bits;  // the metafile, when the import succeeds
    PlatformCall failed = CallCount;
    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &o, std::ostream *out)
{
    *out << "code " << o.code << ", " << o.bits.size() << " bytes, failed call " << o.failed;
}

// Imports graphic 0 with points recorded in place or not; `during` runs around the import
// itself (a sweep's arming), after the block is set up.
Outcome Import(const kw::TempFile &file, bool inPlace, uint64_t &shapesInPlace,
               const std::function<void()> &arm = [] {}, const std::function<PlatformCall()> &disarm = [] {
                   return CallCount;
               })
{
    HostBlock block;
    block.SetPath(file.Path());
    block.SetIndex(0);
    block.SetMode(ModeQuery);
    block.Preferences();
    block.SetMode(0);
    PlatformRecordInPlace(inPlace);
    const uint64_t before = PlatformShapesRecordedInPlace();
    PictureInfo picture = UntouchedPicture();
    arm();
    Outcome outcome;
    outcome.code = block.Import(picture);
    outcome.failed = disarm();
    PlatformRecordInPlace(true);
    shapesInPlace = PlatformShapesRecordedInPlace() - before;
    if (outcome.code == 0)
        outcome.bits = TakeMetafile(picture);
    return outcome;
}

// A zigzag of n points from (x, y), steps of (dx, dy) alternating in sign across.
std::vector<kw::Point> Zigzag(int n, kw::Point from, int dx, int dy)
{
    std::vector<kw::Point> points;
    for (int i = 0; i < n; ++i)
        points.push_back({from.x + (i % 2 ? dx : 0), from.y + i * dy});
    return points;
}

std::vector<kw::Point> Closed(std::vector<kw::Point> points)
{
    points.push_back(points.front());
    return points;
}

struct Case {
    std::string what;
    kw::Bytes library;
    bool inPlace;  // whether some shape is recorded in place
};

// Each shape is drawn six times over: a recording grows by half again when a record does not
// fit, so the sixth finds its room whatever the shape's size.
kw::Bytes Repeated(const std::function<void(kw::Ops &)> &shape, uint16_t width = 1000, uint16_t height = 800,
                   bool packed = false)
{
    kw::Ops ops;
    ops.PenColor(10, 20, 30).BrushColor(200, 100, 0);
    for (int i = 0; i < 6; ++i)
        shape(ops);
    ops.End();
    kw::Library lib("KQA", "In place");
    lib.Add("shape", packed ? kw::PackedRecord(ops.bytes, width, height) : kw::PlainRecord(ops.bytes, width, height));
    return lib.Build();
}

std::vector<Case> Cases()
{
    using kw::EncAbsolute, kw::EncBytes, kw::EncNibbles;
    std::vector<Case> cases;
    for (uint8_t enc : {EncBytes, EncAbsolute, EncNibbles}) {
        const std::string name = enc == EncBytes ? "bytes" : enc == EncAbsolute ? "absolute" : "nibbles";
        for (int n : {2, 3, 1000, 32767}) {
            const std::string count = std::to_string(n);
            const int step = enc == EncNibbles ? 5 : 40;
            cases.push_back({"open line, " + name + ", " + count,
                             Repeated([&](kw::Ops &o) { o.Polyline(Pen | enc, Zigzag(n, {100, 0}, step, 0)); }),
                             true});
            cases.push_back({"closed filled, " + name + ", " + count,
                             Repeated([&](kw::Ops &o) { o.Polygon(Filled | enc, Closed(Zigzag(n - 1, {100, 0}, step, 1))); }),
                             n > 2});
            cases.push_back({"open filled, " + name + ", " + count,
                             Repeated([&](kw::Ops &o) { o.Polygon(Filled | enc, Zigzag(n, {100, 0}, step, 1)); }), false});
            cases.push_back({"filled without a brush, " + name + ", " + count,
                             Repeated([&](kw::Ops &o) { o.Polygon(Pen | enc, Zigzag(n, {50, 0}, step, 1)); }),
                             true});
        }
    }
    cases.push_back({"two equal points filled",
                     Repeated([](kw::Ops &o) { o.Polygon(Filled | EncAbsolute, {{7, 7}, {7, 7}}); }),
                     false});
    // Coordinates at the 16-bit extremes and past the box on every side: each clamps.
    cases.push_back({"coordinates past the box",
                     Repeated([](kw::Ops &o) {
                         o.Polyline(Pen | EncAbsolute, {{-32768, 32767}, {32767, -32768}, {-1, 0}, {999, 799}, {1000, 800}});
                         o.Polyline(Pen | EncBytes, Zigzag(300, {32000, -32000}, 127, 100));
                     }),
                     true});
    cases.push_back({"an empty side",
                     Repeated([](kw::Ops &o) { o.Polyline(Pen | EncBytes, Zigzag(50, {0, 0}, 3, 2)); }, 0, 500),
                     true});
    cases.push_back({"packed", Repeated([](kw::Ops &o) { o.Polyline(Pen | EncNibbles, Zigzag(5000, {0, 0}, 6, 1)); },
                                        1000, 800, true),
                     true});
    // Counts the record cannot hold, and a count past the points there are.
    cases.push_back({"32,768 points",
                     Repeated([](kw::Ops &o) { o.Polyline(Pen | EncNibbles, Zigzag(32768, {0, 0}, 5, 0)); }), false});
    cases.push_back({"65,535 points",
                     Repeated([](kw::Ops &o) { o.Polygon(Pen | EncNibbles, Zigzag(65535, {0, 0}, 5, 0)); }), false});
    cases.push_back({"a count past the record's end", [] {
                         kw::Ops ops;
                         for (int i = 0; i < 6; ++i)
                             ops.Polyline(Pen | EncBytes, Zigzag(400, {0, 0}, 5, 1));
                         ops.PointList(kw::OpPolyline, Pen | EncBytes, 150, Zigzag(100, {0, 0}, 5, 1)).End();
                         kw::Library lib("KQA", "Short");
                         lib.Add("short", kw::PlainRecord(ops.bytes, 1000, 800));
                         return lib.Build();
                     }(),
                     true});
    return cases;
}

TEST(RecordsInPlace, GiveThePlainPathsBytesAndCodes)
{
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.what);
        kw::TempFile file{c.library};
        uint64_t inPlace = 0, plainInPlace = 0;
        const Outcome plain = Import(file, false, plainInPlace);
        const Outcome fast = Import(file, true, inPlace);
        EXPECT_EQ(fast, plain);
        EXPECT_EQ(plainInPlace, 0u);
        EXPECT_EQ(inPlace > 0, c.inPlace) << inPlace << " shapes in place";
    }
}

// Every failure point of an import with every kind of shape, failed in turn: the same points
// in the same order, the same call failing at each, the same code and bytes.
TEST(RecordsInPlace, FailAtThePlainPathsPoints)
{
    kw::Ops ops;
    ops.PenColor(10, 20, 30).BrushColor(200, 100, 0);
    for (int i = 0; i < 3; ++i) {
        ops.Polyline(Pen | kw::EncBytes, Zigzag(40, {100, 0}, 30, 5))
            .Polygon(Filled | kw::EncNibbles, Closed(Zigzag(30, {10, 10}, 4, 1)))
            .Polygon(Filled | kw::EncAbsolute, Zigzag(20, {300, 10}, 50, 9))
            .PenWidth(static_cast<uint8_t>(2 + i))
            .Polygon(Pen | kw::EncBytes, Zigzag(25, {500, 300}, 20, 3));
    }
    ops.End();
    kw::Library lib("KQA", "Swept");
    lib.Add("shapes", kw::PlainRecord(ops.bytes, 1000, 800));
    kw::TempFile file{lib.Build()};

    const uint32_t everyCall = ((1u << CallCount) - 1) & ~PlatformCallBit(CallReadFileShort);
    auto sweep = [&](bool inPlace) {
        std::vector<Outcome> outcomes;
        uint64_t points = 0, shapes = 0, total = 0;
        for (uint64_t n = 0; n == 0 || n <= points; ++n) {
            outcomes.push_back(Import(
                file, inPlace, shapes,
                [&] {
                    PlatformSweepCalls(everyCall);
                    PlatformFailPoint(n);
                },
                [&] {
                    const PlatformCall failed = PlatformFailedCall();
                    if (n == 0)
                        points = PlatformFailurePointsMet();
                    PlatformClearFailures();
                    PlatformFailPoint(0);
                    return failed;
                }));
            total += shapes;
        }
        EXPECT_EQ(total > 0, inPlace);
        return outcomes;
    };
    const std::vector<Outcome> plain = sweep(false);
    const std::vector<Outcome> fast = sweep(true);
    ASSERT_EQ(fast.size(), plain.size());
    ASSERT_GT(plain.size(), 20u);
    for (size_t n = 0; n < plain.size(); ++n)
        EXPECT_EQ(fast[n], plain[n]) << "point " << n;
}

}  // namespace
