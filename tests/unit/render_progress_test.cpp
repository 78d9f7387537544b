// Progress reports: one per operation at most, each time the budget falls by a twentieth, and
// 100 when the record is used up.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

std::vector<int32_t> reports;
size_t cancelAt = SIZE_MAX;

void Record(int32_t percent)
{
    reports.push_back(percent);
    if (reports.size() == cancelAt)
        throw FilterError(Cancelled);
}

struct Reports {
    FilterError error;
    std::vector<int32_t> seen;
};

Reports ReportsOf(const kw::Bytes &library, size_t cancelAfter = SIZE_MAX)
{
    reports.clear();
    cancelAt = cancelAfter;
    const Rendering r = Render(library, 0, Record);
    return {r.error, reports};
}

kw::Bytes Library(const kw::Bytes &record)
{
    kw::Library lib("KQA", "Progress");
    lib.Add("G", record);
    return lib.Build();
}

kw::Bytes Cat(kw::Bytes a, const kw::Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `count` two-byte operations, in a plain record whose budget after the header is 2 * count.
kw::Bytes SkipOps(int count)
{
    kw::Ops ops;
    for (int i = 0; i < count; ++i)
        ops.SkipByte();
    return ops.bytes;
}

std::vector<int32_t> Steps(int32_t from, int32_t to)
{
    std::vector<int32_t> out;
    for (int32_t p = from; p <= to; p += 5)
        out.push_back(p);
    return out;
}

std::vector<int32_t> Then100(std::vector<int32_t> v)
{
    v.push_back(100);
    return v;
}

TEST(RenderProgress, Sequences)
{
    struct Case { const char *what; kw::Bytes library; std::vector<int32_t> reports; };
    const Case cases[] = {
        // Step 50, threshold 950: reports as the budget falls to 950, 900 ... 50.
        {"budget 1000", Library(kw::PlainRecord(SkipOps(500))), Then100(Steps(5, 95))},
        {"budget 1000 after unpacking", Library(kw::PackedRecord(SkipOps(500), 72, 72, 4)), Then100(Steps(5, 95))},
        // Step 0: a report before every operation, as long as the budget stays above 7.
        {"budget 15", Library(kw::PlainRecord(Cat(SkipOps(7), {0}))), {5, 10, 15, 20, 100}},
        // Step 2, threshold 57: every operation after the first, past 100.
        {"budget 59", Library(kw::PlainRecord(Cat(SkipOps(29), {0}))), Then100(Steps(5, 125))},
        {"nothing to interpret", Library(kw::PlainRecord(Cat(SkipOps(3), {0}))), {100}},
        {"end operation first", Library(kw::PlainRecord(Cat(kw::Ops().End().bytes, SkipOps(20)))), {}},
        {"undefined operation", Library(kw::PlainRecord(Cat(kw::Ops().Undefined(7).bytes, SkipOps(20)))), {}},
        {"unknown path command", Library(kw::PlainRecord(Cat(kw::Ops().PathRaw(0x02, {'M', '?', 0}, {{1, 1}}).bytes, SkipOps(20)))), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Reports r = ReportsOf(c.library);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.seen, c.reports);
    }
}

TEST(RenderProgress, NegativeBudgetReportsOnly100)
{
    kw::Record record;
    record.header.budget = -1;
    record.ops = SkipOps(50);
    EXPECT_EQ(ReportsOf(Library(record.Build())).seen, std::vector<int32_t>{100});
}

TEST(RenderProgress, OneReportPerOperationHoweverLarge)
{
    // A polygon of 200 points takes 404 of 1000 bytes, past eight thresholds at once. The
    // reports do not catch up: one comes before each of the four operations after it.
    kw::Ops ops;
    ops.SkipByte().Polygon(0x02, std::vector<kw::Point>(200, kw::Point{1, 1})).SkipByte().SkipByte().SkipByte().End();
    ops.bytes.resize(1000, 0);
    const Reports r = ReportsOf(Library(kw::PlainRecord(ops.bytes)));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.seen, (std::vector<int32_t>{5, 10, 15, 20}));
}

TEST(RenderProgress, CancelUnwindsTheRender)
{
    const Reports r = ReportsOf(Library(kw::PlainRecord(SkipOps(500))), 3);
    EXPECT_EQ(r.error, Cancelled);
    EXPECT_EQ(r.seen, (std::vector<int32_t>{5, 10, 15}));
}

}  // namespace
