// The reader's file access, typed reads, byte budget and window.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "open_reader.h"

namespace {

using kw::Bytes;

// Byte i is i * 7 + i / 251 cut to 8 bits. The second term keeps the pattern from repeating every
// 256 bytes: byte 0 is 0 but byte 256 is 1, so a read that is off by exactly 256 still gives a
// wrong value.
Bytes Counting(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return b;
}

// No Open comes between the two calls, so Close has to cope with a reader that Reset alone
// prepared. A budget of -1 means no limit.
TEST(Reader, ResetThenCloseHoldsNothing)
{
    LibraryReader r;
    r.Reset();
    r.Close();
    EXPECT_EQ(r.file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(r.budget, -1);
}

TEST(Reader, OpenFailuresAreOutOfMemory)
{
    // /tmp exists but is a directory, and must fail in Open just as a missing path does, leaving
    // no handle behind.
    for (const char *path : {"/nonexistent/kelvara.kqlib", "", "/tmp"}) {
        LibraryReader r;
        r.Reset();
        EXPECT_EQ(ErrorOf([&] { r.Open(path); }), OutOfMemory) << path;
        EXPECT_EQ(r.file, INVALID_HANDLE_VALUE);
    }
}

TEST(Reader, TypedReadsAreLittleEndianAndSignExtended)
{
    // The reads take 1, 1, 2, 2, 4 and 4 bytes, all 14 of them, so the next one meets the end of
    // the file. 01 00 00 80, low byte first, is 0x80000001, which is INT32_MIN + 1 when signed.
    OpenReader o(Bytes{0x80, 0x80, 0x34, 0x12, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80});
    EXPECT_EQ(o.r.ReadU8(), 128);
    EXPECT_EQ(o.r.ReadS8(), -128);
    EXPECT_EQ(o.r.ReadU16(), 0x1234);
    EXPECT_EQ(o.r.ReadS16(), -1);
    EXPECT_EQ(o.r.ReadS32(), 0x7FFFFFFE);
    EXPECT_EQ(o.r.ReadS32(), INT32_MIN + 1);
    EXPECT_EQ(ErrorOf([&] { o.r.ReadU8(); }), BadFileData);  // end of file with no limit
}

TEST(Reader, BudgetLimitsFileReadsAndForwardSkips)
{
    OpenReader o(Counting(64));
    o.r.budget = 4;
    uint8_t buf[8];
    o.r.ReadBytes(buf, 4);
    EXPECT_EQ(o.r.budget, 0);
    // A budget of 0 refuses even one byte, while a negative one sets no limit.
    EXPECT_EQ(ErrorOf([&] { o.r.ReadU8(); }), BadFileData);
    EXPECT_EQ(ErrorOf([&] { o.r.Seek(1, FromCurrent); }), BadFileData);
    o.r.budget = -1;
    EXPECT_EQ(o.r.ReadU8(), Counting(64)[4]) << "the refused read must not touch the file";

    // The position is 5 here. Skipping 6 leads to 11 and leaves 4 of the budget; the read leaves 3
    // at position 12; going back 3 reaches 9 and raises the budget to 6.
    o.r.budget = 10;
    o.r.Seek(6, FromCurrent);
    EXPECT_EQ(o.r.budget, 4);
    EXPECT_EQ(o.r.ReadU8(), Counting(64)[11]);
    o.r.Seek(-3, FromCurrent);  // a backward skip gives budget back
    EXPECT_EQ(o.r.budget, 6);
    EXPECT_EQ(o.r.ReadU8(), Counting(64)[9]);
    // An absolute seek drops the limit: the budget goes from 5 to -1, whatever the distance.
    o.r.Seek(20, FromStart);
    EXPECT_EQ(o.r.budget, -1);
    EXPECT_EQ(o.r.ReadU8(), Counting(64)[20]);

    o.r.budget = -5;  // any negative budget is no limit and stays as it is
    o.r.ReadBytes(buf, 8);
    o.r.Seek(3, FromCurrent);
    EXPECT_EQ(o.r.budget, -5);
}

TEST(Reader, SeekBeforeTheStartFailsBeyondTheEndReadsShort)
{
    OpenReader o(Counting(16));
    EXPECT_EQ(ErrorOf([&] { o.r.Seek(-1, FromStart); }), OutOfMemory);
    o.r.Seek(5, FromStart);
    EXPECT_EQ(ErrorOf([&] { o.r.Seek(-6, FromCurrent); }), OutOfMemory);
    EXPECT_EQ(o.r.ReadU8(), Counting(16)[5]) << "a failed seek leaves the position";
    // Seeking past the end is no fault in itself; the first read there is.
    o.r.Seek(100, FromStart);
    EXPECT_EQ(ErrorOf([&] { o.r.ReadU8(); }), BadFileData);
    o.r.Seek(14, FromStart);
    uint8_t buf[4];
    EXPECT_EQ(ErrorOf([&] { o.r.ReadBytes(buf, 4); }), BadFileData);  // only 2 bytes left
}

// A window filled by hand, as Unpack would leave it, over a file whose bytes follow the
// packed data.
struct WindowReader : OpenReader {
    explicit WindowReader(const Bytes &windowBytes, const Bytes &fileBytes = Counting(32)) : OpenReader(fileBytes)
    {
        r.AllocateWindow(static_cast<int32_t>(windowBytes.size()));
        // An empty window is a null pointer, which memcpy must not be given even for a length of
        // 0.
        if (!windowBytes.empty())
            std::memcpy(r.window, windowBytes.data(), windowBytes.size());
        r.BeginWindowReads();
    }
};

TEST(Reader, WindowReadsThenTheFileAfterThePackedData)
{
    WindowReader w(Bytes{0xA0, 0xA1, 0xA2});
    EXPECT_EQ(w.r.budget, 2) << "-1 plus the window's length";
    uint8_t buf[3];
    w.r.ReadBytes(buf, 1);
    EXPECT_EQ(buf[0], 0xA0);
    EXPECT_EQ(ErrorOf([&] { w.r.ReadBytes(buf, 3); }), BadFileData) << "a read never spans window and file";
    EXPECT_EQ(w.r.windowPos, 1);
    // The refused read charged nothing, so the budget goes 2, 1 and now -1: the length that was
    // added is used up just as the window ends, and there is no limit again.
    w.r.ReadBytes(buf, 2);  // ends exactly at the window's end
    EXPECT_EQ(buf[1], 0xA2);
    EXPECT_EQ(w.r.window, nullptr);
    EXPECT_EQ(w.r.readingWindow, 0);
    EXPECT_EQ(w.r.budget, -1);
    EXPECT_EQ(w.r.ReadU8(), Counting(32)[0]);
}

TEST(Reader, WindowSkips)
{
    {
        WindowReader w(Bytes(10, 0xEE));
        w.r.budget = 30;
        // Ten bytes use up the window and the other 5 move the file's position, so a skip may
        // cross the boundary that a read may not.
        w.r.Seek(15, FromCurrent);  // 5 bytes past the window's end
        EXPECT_EQ(w.r.window, nullptr);
        EXPECT_EQ(w.r.budget, 15) << "one charge for the whole skip";
        EXPECT_EQ(w.r.ReadU8(), Counting(32)[5]);
        EXPECT_EQ(w.r.budget, 14);
    }
    {
        WindowReader w(Bytes(10, 0xEE));
        w.r.budget = 5;
        // Refused with nothing charged. The skip of 4 then leaves budget 1 at position 4. Going
        // back 5 raises the budget to 6 before position -1 is rejected, and the position stays 4,
        // from where 6 more reach the end at 10.
        EXPECT_EQ(ErrorOf([&] { w.r.Seek(6, FromCurrent); }), BadFileData);
        w.r.Seek(4, FromCurrent);
        EXPECT_EQ(ErrorOf([&] { w.r.Seek(-5, FromCurrent); }), BadFileData);
        EXPECT_EQ(w.r.budget, 6) << "the budget is charged before the position is tested";
        EXPECT_EQ(ErrorOf([&] { w.r.Seek(0, FromStart); }), BadFileData);
        w.r.Seek(6, FromCurrent);  // lands on the end exactly
        EXPECT_EQ(w.r.window, nullptr);
        EXPECT_EQ(w.r.budget, 0);
        // The last skip left a budget of 0, which would refuse the read below.
        w.r.budget = -1;
        EXPECT_EQ(w.r.ReadU8(), Counting(32)[0]);
    }
}

TEST(Reader, EmptyWindows)
{
    OpenReader o(Counting(8));
    o.r.AllocateWindow(0);
    EXPECT_EQ(o.r.window, nullptr);
    EXPECT_EQ(ErrorOf([&] { o.r.BeginWindowReads(); }), BadFileData);
    EXPECT_EQ(ErrorOf([&] { o.r.AllocateWindow(-1); }), OutOfMemory);

    o.r.AllocateWindow(4);
    o.r.windowLength = 0;  // allocated, nothing unpacked
    // Accepted because there is an allocation, but the read must fail and not fall through to the
    // file's 8 bytes.
    o.r.BeginWindowReads();
    EXPECT_EQ(ErrorOf([&] { o.r.ReadU8(); }), BadFileData);
}

// The reader against the stated rules on a plain byte vector, for random mixes of reads and
// seeks over a file larger than the read-ahead buffer: the buffer must be invisible.
struct FileModel {
    Bytes file;
    int64_t pos = 0;
    int32_t budget = -1;

    // The budget stays charged when the file proves too short. A short read still moves to the
    // end: 4 bytes from position 14 of 16 give 2 bytes, position 16 and BadFileData. From beyond
    // the end it gives nothing and the position stays.
    FilterError Read(int32_t n, Bytes &out)
    {
        if (budget >= 0) {
            if (n > budget)
                return BadFileData;
            budget -= n;
        }
        int64_t end = std::min<int64_t>(pos + n, static_cast<int64_t>(file.size()));
        out.assign(file.begin() + std::min<int64_t>(pos, end), file.begin() + end);
        pos = std::max(pos, end);
        return static_cast<int64_t>(out.size()) < n ? BadFileData : 0;
    }

    // A relative seek is charged before its target is tested, so one that fails before the start
    // still changes the budget. An absolute seek lifts the limit even when it fails.
    FilterError Seek(int32_t d, SeekOrigin origin)
    {
        if (origin == FromCurrent) {
            if (budget >= 0) {
                if (d > budget)
                    return BadFileData;
                budget -= d;
            }
            if (pos + d < 0)
                return OutOfMemory;
            pos += d;
        } else {
            budget = -1;
            if (d < 0)
                return OutOfMemory;
            pos = d;
        }
        return 0;
    }
};

TEST(Reader, ReadAheadIsInvisible)
{
    // The fixed seed repeats the sequence with the same standard library, so a step number from a
    // failure can be replayed.
    std::mt19937 rng(7);
    FileModel m{Counting(700 * 1024)};
    OpenReader o(m.file);
    const int32_t size = static_cast<int32_t>(m.file.size());
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int step = 0; step < 20000; ++step) {
        // Of 100 values, 3 set a budget, 57 read, 30 seek from the current position and 10 from
        // the start.
        int what = pick(0, 99);
        if (what < 3) {
            int32_t b = pick(-2, 4000);
            m.budget = b;
            o.r.budget = b;
        } else if (what < 60) {
            int32_t n = what < 55 ? pick(0, 40) : pick(0, 300 * 1024);
            Bytes expect;
            FilterError want = m.Read(n, expect);
            Bytes got(static_cast<size_t>(n));
            FilterError e = ErrorOf([&] { o.r.ReadBytes(got.data(), n); });
            ASSERT_EQ(e, want) << "step " << step;
            // After a failed read just the code and the budget are compared, not the bytes.
            if (!want) {
                ASSERT_EQ(got, expect) << "step " << step;
            }
        } else if (what < 90) {
            int32_t d = what < 80 ? pick(-600, 600) : pick(-size, size);
            ASSERT_EQ(ErrorOf([&] { o.r.Seek(d, FromCurrent); }), m.Seek(d, FromCurrent)) << "step " << step;
        } else {
            int32_t t = pick(-10, size + 10);
            ASSERT_EQ(ErrorOf([&] { o.r.Seek(t, FromStart); }), m.Seek(t, FromStart)) << "step " << step;
        }
        ASSERT_EQ(o.r.budget, m.budget) << "step " << step;
    }
}

}  // namespace
