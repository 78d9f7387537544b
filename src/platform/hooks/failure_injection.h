#pragma once
// Linux only: makes chosen calls of the stand-in fail, so that the paths a real failure takes
// (OutOfMemory, MetafileFailed, BadFileData, an import without its dialog) can be driven from
// tests. The plan is per thread: a test arms it on its own thread and other threads working at
// the same time are not affected.

#include <atomic>
#include <cstdint>

enum PlatformCall {
    CallCreatePen,
    CallCreateSolidBrush,
    CallPolygon,
    CallPolyline,
    CallCreateMetaFile,
    CallCloseMetaFile,
    CallWriteRecord,
    CallHeap,  // malloc, calloc and realloc of code linked with the heap hooks (heap_failures.cpp)
    CallGlobalAlloc,
    CallGlobalLock,
    CallCreateFile,
    CallReadFile,       // fails outright, nothing read
    CallReadFileShort,  // succeeds with half of what was asked for, and the file ends there
    CallSetFilePointer,
    CallCreateDialogParam,
    CallDialogBoxParam,
    CallGetDlgItem,
    CallLoadString,
    CallCount,
};

constexpr uint32_t PlatformCallBit(PlatformCall call) { return 1u << call; }

// After `after` further calls of `call` that go through normally, the next `count` of them fail:
// CreatePen, CreateSolidBrush and CreateMetaFileA return null without creating anything; Polygon
// and Polyline return FALSE and record nothing; CloseMetaFile returns null and, as in GDI, the
// surface is gone all the same. CallWriteRecord is the recorder's room for one more record of
// any call on a metafile or window surface: the record is not written, as when that memory
// cannot be had. An allocation returns null; GlobalAlloc and GlobalLock return null;
// CreateFileA returns INVALID_HANDLE_VALUE, SetFilePointer INVALID_SET_FILE_POINTER;
// CreateDialogParamA and GetDlgItem return null, DialogBoxParamA -1 without a dialog, and
// LoadStringA 0 with an empty buffer. Arming a call replaces its previous plan.
void PlatformFailCalls(PlatformCall call, int count, int after = 0);
void PlatformClearFailures();

// Sweeps: from now on, on this thread, every call of a kind in `calls` (PlatformCallBit values
// or-ed) is a failure point of failure_points.h, counted there and failing as above when it is
// the point armed with PlatformFailPoint. PlatformClearFailures ends it.
void PlatformSweepCalls(uint32_t calls);
// The kind of call at the point that failed; CallCount while none has.
PlatformCall PlatformFailedCall();

// While held, no call fails and none counts as a point: for a test that plays the user in the
// middle of a sweep, whose own calls are not the filter's.
void PlatformHoldFailures(bool held);

// Threads that have armed a plan or a sweep since they last cleared; written only by arming,
// clearing and the end of an armed thread, so the drawing path reads a word no thread writes.
extern std::atomic<int> platformArmedThreads;
bool PlatformArmedCallFails(PlatformCall call);

// False while no thread has armed anything: then no call fails. A thread's own arming is seen
// by its own later calls.
inline bool PlatformFailuresArmed() { return platformArmedThreads.load(std::memory_order_relaxed) != 0; }

// Consumed by the stand-in's calls: true when this call is to fail.
inline bool PlatformCallFails(PlatformCall call) { return PlatformFailuresArmed() && PlatformArmedCallFails(call); }
