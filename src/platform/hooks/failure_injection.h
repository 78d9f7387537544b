#pragma once
// Linux only: makes chosen GDI calls of the stand-in fail, so that the paths a real GDI failure
// takes (OutOfMemory, MetafileFailed) can be driven from tests. The plan is per thread: a test
// arms it on its own thread and other threads recording at the same time are not affected.

enum PlatformCall {
    CallCreatePen,
    CallCreateSolidBrush,
    CallPolygon,
    CallPolyline,
    CallCreateMetaFile,
    CallCloseMetaFile,
    CallWriteRecord,
    CallCount,
};

// After `after` further calls of `call` that go through normally, the next `count` of them fail:
// CreatePen, CreateSolidBrush and CreateMetaFileA return null without creating anything; Polygon
// and Polyline return FALSE and record nothing; CloseMetaFile returns null and, as in GDI, the
// surface is gone all the same. CallWriteRecord is the recorder's room for one more record of
// any call on a metafile or window surface: the record is not written, as when that memory
// cannot be had. Arming a call replaces its previous plan.
void PlatformFailCalls(PlatformCall call, int count, int after = 0);
void PlatformClearFailures();

// Consumed by the stand-in's calls: true when this call is to fail.
bool PlatformCallFails(PlatformCall call);
