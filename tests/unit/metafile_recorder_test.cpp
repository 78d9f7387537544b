// The recorder's rules, each as GDI (Wine 8.0) was seen to follow it.
#include <gtest/gtest.h>

#include <thread>

#include "platform/gdi/closed_metafiles.h"
#include "recording.h"

namespace {

using Lines = std::vector<std::string>;

// Checks, rule by rule, what a metafile surface records and what its calls return. Most tests pass
// a callable to a recording helper, turn the bytes into one text line per record and compare those
// lines, so a failure shows the record that differs. The slot rules come first, then header
// totals, argument conversion and handle lifetime. The last two tests use threads: one compares
// bytes recorded at the same time, the other checks that handle entries come back after a thread
// ends.
HGDIOBJ Stock(int object) { return GetStockObject(object); }

TEST(MetafileRecorder, ObjectTableRules)
{
    // One rule: the calls, the record lines they must give, and the object count in the header.
    // That count is the number of slots ever taken, not of objects still alive at the end.
    struct Case {
        const char *name;
        std::function<void(HDC)> calls;
        Lines records;
        uint16_t noObjects;
    };
    const Case cases[] = {
        {"creating records nothing; every select records, the first one also the create",
         [](HDC dc) {
             // Slot 0 is taken at the first select, not here. The second select finds the brush in
             // its slot and writes only SELECTOBJECT 0.
             HBRUSH brush = CreateSolidBrush(0x123456);
             SelectObject(dc, brush);
             SelectObject(dc, brush);
             SelectObject(dc, Stock(NULL_BRUSH));
             DeleteObject(brush);
         },
         {"CREATEBRUSHINDIRECT style=0 color=123456", "SELECTOBJECT 0", "SELECTOBJECT 0",
          "CREATEBRUSHINDIRECT style=1 color=000000", "SELECTOBJECT 1", "DELETEOBJECT 0", "EOF"},
         2},
        {"the defaults are recorded like any object when selected",
         [](HDC dc) {
             // A new surface already has BLACK_PEN and WHITE_BRUSH selected, yet selecting them
             // writes a create record and takes a slot, since neither has one so far.
             SelectObject(dc, Stock(BLACK_PEN));
             SelectObject(dc, Stock(WHITE_BRUSH));
             SelectObject(dc, Stock(NULL_PEN));
         },
         {"CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 0",
          "CREATEBRUSHINDIRECT style=0 color=ffffff", "SELECTOBJECT 1",
          "CREATEPENINDIRECT style=5 width=1 color=000000", "SELECTOBJECT 2", "EOF"},
         3},
        {"a deleted object frees its slot; the lowest free slot is taken next",
         [](HDC dc) {
             HPEN p[4];
             for (int i = 0; i < 4; ++i) {
                 p[i] = CreatePen(PS_SOLID, i, 0);
                 SelectObject(dc, p[i]);
             }
             // Takes p[3] out of the surface, in slot 4, so that all four pens can be deleted with
             // a record.
             SelectObject(dc, Stock(BLACK_PEN));
             // Slot 2 is freed before slot 0, yet the next pen selected takes 0 and the one after
             // it 2.
             DeleteObject(p[2]);
             DeleteObject(p[0]);
             HPEN q = CreatePen(PS_SOLID, 7, 0);
             HPEN r = CreatePen(PS_SOLID, 8, 0);
             // The order of these selects decides the slots, not the order in which the pens were
             // made.
             SelectObject(dc, q);
             SelectObject(dc, r);
             SelectObject(dc, Stock(BLACK_PEN));
             // All four slots are free after this loop, but the header still says 5, the most that
             // were in use.
             for (HPEN pen : {p[1], p[3], q, r})
                 DeleteObject(pen);
         },
         {"CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 0",
          "CREATEPENINDIRECT style=0 width=1 color=000000", "SELECTOBJECT 1",
          "CREATEPENINDIRECT style=0 width=2 color=000000", "SELECTOBJECT 2",
          "CREATEPENINDIRECT style=0 width=3 color=000000", "SELECTOBJECT 3",
          "CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 4",
          "DELETEOBJECT 2", "DELETEOBJECT 0",
          "CREATEPENINDIRECT style=0 width=7 color=000000", "SELECTOBJECT 0",
          "CREATEPENINDIRECT style=0 width=8 color=000000", "SELECTOBJECT 2",
          "SELECTOBJECT 4", "DELETEOBJECT 1", "DELETEOBJECT 3", "DELETEOBJECT 0", "DELETEOBJECT 2", "EOF"},
         5},
        {"deleting a selected object records nothing and its slot stays taken",
         [](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 3, 0x00FF00);
             SelectObject(dc, pen);
             // The pen is still selected, so no DELETEOBJECT is written and slot 0 is never given
             // out again. BLACK_PEN gets 1 and the next pen 2.
             DeleteObject(pen);
             EXPECT_FALSE(SelectObject(dc, pen));  // held by the table, and still no selection
             SelectObject(dc, Stock(BLACK_PEN));
             HPEN next = CreatePen(PS_SOLID, 4, 0);
             SelectObject(dc, next);
             SelectObject(dc, Stock(BLACK_PEN));
             DeleteObject(next);
         },
         {"CREATEPENINDIRECT style=0 width=3 color=00ff00", "SELECTOBJECT 0",
          "CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 1",
          "CREATEPENINDIRECT style=0 width=4 color=000000", "SELECTOBJECT 2", "SELECTOBJECT 1",
          "DELETEOBJECT 2", "EOF"},
         3},
        {"stock objects keep their slots: deleting one records nothing",
         [](HDC dc) {
             SelectObject(dc, Stock(NULL_BRUSH));
             SelectObject(dc, Stock(WHITE_BRUSH));
             // WHITE_BRUSH is selected by now, so the missing record is not due to a selection.
             // Slot 0 stays with NULL_BRUSH, and selecting it again below needs no second create
             // record.
             DeleteObject(Stock(NULL_BRUSH));
             HBRUSH brush = CreateSolidBrush(1);
             SelectObject(dc, brush);
             SelectObject(dc, Stock(NULL_BRUSH));
             DeleteObject(brush);
         },
         {"CREATEBRUSHINDIRECT style=1 color=000000", "SELECTOBJECT 0",
          "CREATEBRUSHINDIRECT style=0 color=ffffff", "SELECTOBJECT 1",
          "CREATEBRUSHINDIRECT style=0 color=000001", "SELECTOBJECT 2", "SELECTOBJECT 0",
          "DELETEOBJECT 2", "EOF"},
         3},
        {"an object never selected here records nothing when deleted; nor does a null select",
         [](HDC dc) {
             DeleteObject(CreatePen(PS_SOLID, 1, 0));
             EXPECT_FALSE(SelectObject(dc, nullptr));
         },
         {"EOF"}, 0},
        {"FillRect selects its brush, blits, and selects the previous brush back",
         [](HDC dc) {
             HBRUSH red = CreateSolidBrush(0x0000FF);
             // The right edge lies left of the left one. The blit keeps the sign: 5 - 10 gives a
             // width of -5, and 140 - 20 a height of 120.
             const RECT area = {10, 20, 5, 140};
             // The brush to restore is the default WHITE_BRUSH, which has no slot yet. Restoring
             // it therefore writes its create record and takes slot 1.
             FillRect(dc, &area, red);
             // Here the fill brush is also the previous brush, so SELECTOBJECT 1 appears both
             // before and after the blit.
             FillRect(dc, &area, (HBRUSH)Stock(WHITE_BRUSH));
             DeleteObject(red);
         },
         {"CREATEBRUSHINDIRECT style=0 color=0000ff", "SELECTOBJECT 0", "PATBLT 10 20 -5 120 rop=00f00021",
          "CREATEBRUSHINDIRECT style=0 color=ffffff", "SELECTOBJECT 1", "SELECTOBJECT 1",
          "PATBLT 10 20 -5 120 rop=00f00021", "SELECTOBJECT 1", "DELETEOBJECT 0", "EOF"},
         2},
    };
    for (const Case &c : cases) {
        MetafileDescription d = DescribeMetafile(RecordMetafile(c.calls));
        EXPECT_EQ(d.records, c.records) << c.name;
        EXPECT_EQ(d.header.noObjects, c.noObjects) << c.name;
    }
}

TEST(MetafileRecorder, HeaderCountsWordsAndTheLargestRecordIncludingEof)
{
    // The largest count a signed 16-bit value can hold, used to get a record longer than 65535
    // words.
    std::vector<POINT> points(32767, POINT{1, 2});
    struct Case {
        std::function<void(HDC)> calls;
        // Both are in 16-bit words, and size includes the 9 words of the header.
        uint32_t size, maxRecord;
    };
    // The end record has 3 words, so an empty metafile has 9 + 3 = 12 and a largest record of 3.
    // The polyline needs 3 words of size and function, 1 of count and 2 * 32767 of coordinates,
    // 65538 in all.
    const Case cases[] = {
        {[](HDC) {}, 12, 3},
        {[](HDC dc) { SetMapMode(dc, MM_ANISOTROPIC); }, 16, 4},
        {[&](HDC dc) { Polyline(dc, points.data(), 32767); }, 9 + 65538 + 3, 65538},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bits = RecordMetafile(c.calls);
        MetafileDescription d = DescribeMetafile(bits);
        EXPECT_EQ(d.header.type, 1);
        EXPECT_EQ(d.header.headerSize, 9);
        EXPECT_EQ(d.header.version, 0x0300);
        EXPECT_EQ(d.header.size, c.size);
        EXPECT_EQ(bits.size(), 2 * size_t(c.size));
        EXPECT_EQ(d.header.maxRecord, c.maxRecord);
        EXPECT_EQ(d.header.noParameters, 0);
    }
}

// The count is taken as a signed 16-bit value: negative fails, larger keeps its low 16 bits.
TEST(MetafileRecorder, PointCountsAsGdiTakesThem)
{
    // More points than the largest count passed below, 65538, so the array covers every positive
    // count. Point i is (i, -i), which shows in the text which points were taken.
    std::vector<POINT> points(70000);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = POINT{LONG(i), -LONG(i)};
    struct Case {
        int count;
        BOOL result;
        std::string record;  // empty: nothing recorded
    };
    // 32768 is -32768 as a signed 16-bit value and fails like -1. 65538 is 65536 + 2, so two
    // points are recorded.
    const Case cases[] = {
        {0, TRUE, "POLYGON 0:"},
        {1, TRUE, "POLYGON 1: 0,0"},
        {2, TRUE, "POLYGON 2: 0,0 1,-1"},
        {-1, FALSE, ""},
        {32768, FALSE, ""},
        {65536, TRUE, "POLYGON 0:"},
        {65538, TRUE, "POLYGON 2: 0,0 1,-1"},
    };
    for (const Case &c : cases) {
        BOOL result = FALSE;
        Lines records = RecordLines([&](HDC dc) { result = Polygon(dc, points.data(), c.count); });
        EXPECT_EQ(result, c.result) << c.count;
        // A refused call leaves only the end record, while a count of 0 still leaves a polygon
        // record without points.
        Lines expected = c.record.empty() ? Lines{"EOF"} : Lines{c.record, "EOF"};
        EXPECT_EQ(records, expected) << c.count;
    }
    Lines lines = RecordLines([&](HDC dc) { EXPECT_TRUE(Polyline(dc, points.data(), 32767)); });
    // The first 33 characters reach into the fourth point, enough to check the count and the start
    // of the list.
    EXPECT_EQ(lines.front().substr(0, 33), "POLYLINE 32767: 0,0 1,-1 2,-2 3,-");
}

TEST(MetafileRecorder, StateCallsRecordTheirArgumentsAndReportSuccess)
{
    Lines records = RecordLines([](HDC dc) {
        // Values no call here would produce, so a write to either structure would show.
        SIZE extent{-77, -77};
        POINT origin{-77, -77};
        EXPECT_EQ(SetMapMode(dc, 9), 1);  // any mode is recorded
        EXPECT_EQ(SetPolyFillMode(dc, 3), 0);  // an unknown fill mode is not
        EXPECT_EQ(SetPolyFillMode(dc, WINDING), 1);
        // A zero extent is accepted. 70000 keeps its low 16 bits, 70000 - 65536 = 4464, and the
        // -40000 below becomes 25536 in the same way.
        EXPECT_TRUE(SetWindowExtEx(dc, 0, 70000, &extent));
        EXPECT_TRUE(SetViewportOrgEx(dc, -40000, 5, &origin));
        // The corners are recorded as given, although right is less than left and bottom less than
        // top.
        EXPECT_EQ(IntersectClipRect(dc, 30, 40, 10, 20), 1);
        // GDI writes no previous value for a metafile surface.
        EXPECT_EQ(extent.cx, -77);
        EXPECT_EQ(origin.x, -77);
    });
    EXPECT_EQ(records, (Lines{"SETMAPMODE 9", "SETPOLYFILLMODE 2", "SETWINDOWEXT 0 4464", "SETVIEWPORTORG 25536 5",
                              "INTERSECTCLIPRECT 30 40 10 20", "EOF"}));
}

TEST(MetafileRecorder, PensAndBrushesAsGdiMakesThem)
{
    // A null pen is the stock object itself, whatever width and colour were asked for.
    EXPECT_EQ(CreatePen(PS_NULL, 9, 0xFFFFFF), HPEN(GetStockObject(NULL_PEN)));
    Lines records = RecordLines([](HDC dc) {
        // A negative width loses its sign: -5 gives 5, and -70000 gives 4464 after the cut to 16
        // bits. Style 6 is kept, while 7 and 0x101 are recorded as style 0. All four bytes of the
        // colour are kept.
        for (HPEN pen : {CreatePen(PS_SOLID, -5, 0x01020304), CreatePen(PS_SOLID, -70000, 0),
                         CreatePen(6, 2, 0), CreatePen(7, 3, 0x123456), CreatePen(0x101, 1, 0)}) {
            SelectObject(dc, pen);
            // Frees the pen for a recorded delete. BLACK_PEN takes slot 1 in the first round, and
            // each later pen reuses slot 0.
            SelectObject(dc, GetStockObject(BLACK_PEN));
            DeleteObject(pen);
        }
        HBRUSH brush = CreateSolidBrush(0xFF654321);
        SelectObject(dc, brush);
        // Slot 0 still belongs to the brush and slot 1 to BLACK_PEN, so NULL_BRUSH gets slot 2.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        DeleteObject(brush);
    });
    EXPECT_EQ(records, (Lines{
        "CREATEPENINDIRECT style=0 width=5 color=01020304", "SELECTOBJECT 0",
        "CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 1", "DELETEOBJECT 0",
        "CREATEPENINDIRECT style=0 width=4464 color=000000", "SELECTOBJECT 0", "SELECTOBJECT 1", "DELETEOBJECT 0",
        "CREATEPENINDIRECT style=6 width=2 color=000000", "SELECTOBJECT 0", "SELECTOBJECT 1", "DELETEOBJECT 0",
        "CREATEPENINDIRECT style=0 width=3 color=123456", "SELECTOBJECT 0", "SELECTOBJECT 1", "DELETEOBJECT 0",
        "CREATEPENINDIRECT style=0 width=1 color=000000", "SELECTOBJECT 0", "SELECTOBJECT 1", "DELETEOBJECT 0",
        "CREATEBRUSHINDIRECT style=0 color=ff654321", "SELECTOBJECT 0",
        "CREATEBRUSHINDIRECT style=1 color=000000", "SELECTOBJECT 2", "DELETEOBJECT 0", "EOF"}));
}

TEST(MetafileRecorder, SelectReturnsThePreviousObjectOfItsKind)
{
    RecordMetafile([](HDC dc) {
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        HBRUSH brush = CreateSolidBrush(0);
        // Nothing has been selected yet, so the defaults of a new surface come back. Pens and
        // brushes are tracked apart: selecting the brush next returns WHITE_BRUSH, not the pen.
        EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
        EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), HGDIOBJ(pen));
        EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), HGDIOBJ(brush));
        // NULL_PEN has replaced the pen, so this delete is of an unselected object. Only the first
        // delete of a handle succeeds.
        EXPECT_TRUE(DeleteObject(pen));
        EXPECT_FALSE(DeleteObject(pen));
        EXPECT_FALSE(SelectObject(dc, pen));  // a deleted handle selects nothing
        // A deleted handle stays deleted when its table entry is reused.
        HPEN reuse = CreatePen(PS_SOLID, 1, 0);
        EXPECT_FALSE(HGDIOBJ(reuse) == HGDIOBJ(pen));
        DeleteObject(reuse);
        DeleteObject(brush);
    });
}

// Each surface holding the object decides for itself: selected there, nothing is recorded.
TEST(MetafileRecorder, DeleteReachesEverySurfaceHoldingTheObject)
{
    // Made without a surface: a pen belongs to none, and both surfaces below hold it in their own
    // slot 0.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HDC first = CreateMetaFileA(nullptr);
    HDC second = CreateMetaFileA(nullptr);
    SelectObject(first, pen);
    SelectObject(second, pen);
    // Only the second surface lets go of the pen, so the single delete below is recorded there and
    // not in the first.
    SelectObject(second, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    HMETAFILE a = CloseMetaFile(first);
    HMETAFILE b = CloseMetaFile(second);
    EXPECT_EQ(DescribeMetafile(MetafileBits(a)).records,
              (Lines{"CREATEPENINDIRECT style=0 width=1 color=000000", "SELECTOBJECT 0", "EOF"}));
    EXPECT_EQ(DescribeMetafile(MetafileBits(b)).records,
              (Lines{"CREATEPENINDIRECT style=0 width=1 color=000000", "SELECTOBJECT 0",
                     "CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 1", "DELETEOBJECT 0", "EOF"}));
    DeleteMetaFile(a);
    DeleteMetaFile(b);
}

TEST(MetafileRecorder, MetafileLifetime)
{
    // A file name is refused with a null handle; only metafiles in memory are made.
    EXPECT_FALSE(CreateMetaFileA("picture.wmf"));
    HDC dc = CreateMetaFileA(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, pen);
    HMETAFILE metafile = CloseMetaFile(dc);
    ASSERT_TRUE(metafile);
    // Closing ends the surface: a second close and any later call on it return zero.
    EXPECT_FALSE(CloseMetaFile(dc));
    EXPECT_FALSE(SetMapMode(dc, MM_TEXT));
    EXPECT_FALSE(Polyline(dc, nullptr, 0));
    EXPECT_TRUE(DeleteObject(pen));  // still possible once the metafile is closed

    // The filler shows where the copy stops: 8 bytes are asked for, so byte 7 is overwritten and
    // byte 8 is not.
    std::vector<uint8_t> part(10, 0xEE);
    // Without a buffer the call returns the full length: 18 bytes of header, 16 for the pen, 8 for
    // the select and 6 for the end record make 48.
    EXPECT_EQ(GetMetaFileBitsEx(metafile, 0, nullptr), 48u);
    EXPECT_EQ(GetMetaFileBitsEx(metafile, 8, part.data()), 8u);
    EXPECT_EQ(part[7], 0);
    EXPECT_EQ(part[8], 0xEE);
    std::vector<uint8_t> whole(48);
    EXPECT_EQ(GetMetaFileBitsEx(metafile, 48, whole.data()), 48u);
    // A view of the stored bytes, equal to the copy. It is used before the metafile is deleted;
    // afterwards a new request gives an empty view.
    const std::span<const uint8_t> inPlace = ClosedMetafileBits(metafile);
    EXPECT_EQ(std::vector<uint8_t>(inPlace.begin(), inPlace.end()), whole);
    EXPECT_TRUE(DeleteMetaFile(metafile));
    EXPECT_FALSE(DeleteMetaFile(metafile));
    EXPECT_EQ(GetMetaFileBitsEx(metafile, 0, nullptr), 0u);
    EXPECT_TRUE(ClosedMetafileBits(metafile).empty());
}

TEST(MetafileRecorder, ThreadsRecordingAtOnceGetTheSameBytes)
{
    // Each round ends with stock objects selected and both own objects deleted, so the next brush
    // and pen again get slots 0 and 1. Width, colour and points change with i, so bytes from
    // another round would show.
    auto draw = [](HDC dc) {
        for (int i = 0; i < 200; ++i) {
            HPEN pen = CreatePen(PS_SOLID, i, COLORREF(i));
            HBRUSH brush = CreateSolidBrush(COLORREF(i));
            const POINT points[] = {{i, 0}, {0, i}, {i, i}};
            SelectObject(dc, brush);
            SelectObject(dc, pen);
            Polygon(dc, points, 3);
            SelectObject(dc, GetStockObject(BLACK_PEN));
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            DeleteObject(pen);
            DeleteObject(brush);
        }
    };
    const std::vector<uint8_t> expected = RecordMetafile(draw);
    // Sized before the threads start, so the references they capture stay valid. Each thread
    // writes its own element, and nothing is read until all have been joined.
    std::vector<std::vector<uint8_t>> results(8);
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&] { result = RecordMetafile(draw); });
    for (std::thread &t : threads)
        t.join();
    for (const auto &result : results)
        EXPECT_EQ(result, expected);
    // Brush, pen, BLACK_PEN and NULL_BRUSH: 200 rounds need no more than 4 slots.
    EXPECT_EQ(DescribeMetafile(expected).header.noObjects, 4);
}

// Each thread reuses the entries it frees; those of a thread that has ended go to the next
// thread that needs one. Were they lost, these 80,000 objects would fill the 65,527 entries.
TEST(MetafileRecorder, EntriesFreedOnEndedThreadsAreReused)
{
    for (int round = 0; round < 40; ++round) {
        bool allMade = true;
        std::thread worker([&] {
            // All 2000 pens are held at once before the first is deleted, so a round really needs
            // 2000 entries and cannot do with one used again and again.
            std::vector<HPEN> pens;
            for (int i = 0; i < 2000; ++i)
                pens.push_back(CreatePen(PS_SOLID, i, 0));
            for (HPEN pen : pens) {
                allMade = allMade && pen != nullptr;
                DeleteObject(pen);
            }
        });
        // The thread has to end before the next round starts, since the test is about entries left
        // by ended threads. The join also makes allMade ready to read here.
        worker.join();
        // If entries were lost, 32 rounds would use 64,000 of them and round 32, counted from 0,
        // would run out.
        ASSERT_TRUE(allMade) << "round " << round;
    }
}

}  // namespace
