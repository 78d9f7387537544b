// Failing GDI calls on request, for the error paths of their callers.
#include <gtest/gtest.h>

#include <thread>

#include "platform/hooks/failure_injection.h"
#include "recording.h"

namespace {

using Lines = std::vector<std::string>;

// Each test declares one before arming anything, so its destructor clears what is left even when
// an ASSERT returns early. Otherwise an unspent failure would hit the next test on the same
// thread.
struct ClearFailures {
    ~ClearFailures() { PlatformClearFailures(); }
};

const POINT line[] = {{1, 2}, {3, 4}};

// Tries the call once on dc; true when it succeeded.
bool Attempt(PlatformCall call, HDC dc)
{
    switch (call) {
    case CallCreatePen: {
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        DeleteObject(pen);
        // Only whether the handle was null is read here, so testing it after the deletion is fine.
        return bool(pen);
    }
    case CallCreateSolidBrush: {
        HBRUSH brush = CreateSolidBrush(0);
        DeleteObject(brush);
        return bool(brush);
    }
    case CallPolygon: return Polygon(dc, line, 2) != FALSE;
    case CallPolyline: return Polyline(dc, line, 2) != FALSE;
    case CallCreateMetaFile: {
        HDC other = CreateMetaFileA(nullptr);
        DeleteMetaFile(CloseMetaFile(other));
        return bool(other);
    }
    // The surface is opened by a call that is not the armed one, so only the close can fail.
    case CallCloseMetaFile: {
        HDC other = CreateMetaFileA(nullptr);
        HMETAFILE metafile = CloseMetaFile(other);
        DeleteMetaFile(metafile);
        return bool(metafile);
    }
    // This writes into the caller's own recording, so a failure here also decides how the later
    // close of dc ends.
    case CallWriteRecord: return SetMapMode(dc, MM_ANISOTROPIC) != 0;
    default: return false;
    }
}

TEST(FailureInjection, TheArmedCallsFailAfterTheOnesLetThrough)
{
    ClearFailures clear;
    for (int call = 0; call <= CallCloseMetaFile; ++call) {  // the GDI calls
        // Opened before arming, so that it does not use up the one creation let through when
        // CallCreateMetaFile is under test.
        HDC dc = CreateMetaFileA(nullptr);
        // Two failures after one call let through: with five attempts that gives y, n n, y y. The
        // close below then comes after the failures are spent.
        PlatformFailCalls(PlatformCall(call), 2, 1);
        std::string outcomes;
        for (int i = 0; i < 5; ++i)
            outcomes += Attempt(PlatformCall(call), dc) ? 'y' : 'n';
        EXPECT_EQ(outcomes, "ynnyy") << call;
        HMETAFILE metafile = CloseMetaFile(dc);
        // A recording that lost records is not closed into a metafile.
        if (call == CallWriteRecord) {
            EXPECT_FALSE(metafile);
            continue;
        }
        ASSERT_TRUE(metafile);
        // A failed drawing call leaves no record behind.
        if (call == CallPolygon || call == CallPolyline) {
            // Five attempts less two failures leave three shape records before the EOF.
            const char *shape = call == CallPolygon ? "POLYGON 2: 1,2 3,4" : "POLYLINE 2: 1,2 3,4";
            EXPECT_EQ(DescribeMetafile(MetafileBits(metafile)).records, (Lines{shape, shape, shape, "EOF"}));
        }
        DeleteMetaFile(metafile);
    }
}

// As in GDI, a metafile that cannot be finished is gone all the same.
TEST(FailureInjection, FailedCloseEndsTheSurface)
{
    ClearFailures clear;
    HDC dc = CreateMetaFileA(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, pen);
    PlatformFailCalls(CallCloseMetaFile, 1);
    EXPECT_FALSE(CloseMetaFile(dc));
    // The armed failure is spent by now; this close fails because the first one already ended dc.
    EXPECT_FALSE(CloseMetaFile(dc));
    EXPECT_FALSE(SetMapMode(dc, MM_TEXT));
    // The pen was still selected when the surface ended, and must not stay held by it.
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(FailureInjection, OnlyTheArmingThreadIsAffected)
{
    ClearFailures clear;
    PlatformFailCalls(CallCreatePen, 1);
    bool otherThread = false;
    // The join comes before otherThread is read, so the two threads never touch it at once.
    std::thread([&] { otherThread = Attempt(CallCreatePen, nullptr); }).join();
    EXPECT_TRUE(otherThread);
    // Still armed: the other thread's success did not use up this thread's failure.
    EXPECT_FALSE(Attempt(CallCreatePen, nullptr));
    EXPECT_TRUE(Attempt(CallCreatePen, nullptr));
    PlatformFailCalls(CallCreatePen, 1);
    PlatformClearFailures();
    EXPECT_TRUE(Attempt(CallCreatePen, nullptr));
}

}  // namespace
