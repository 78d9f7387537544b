#pragma once
// Shapes recorded in place: a caller that makes its points one at a time may make them straight
// into the record that Polygon or Polyline would write, instead of into a list of its own that
// the record then copies. The stand-in's only (GDI has nothing of the kind): on Windows there is
// never room, and the caller takes its plain path.
//
// ShapeRecordRoom gives where the points of the next record of `count` points will lie when the
// surface already has the room for that record: nothing is allocated or recorded and no call can
// fail, so that asking changes nothing a plain drawing would meet. The caller writes each point
// there as the record holds it (x, then y, each the low 16 bits, least significant byte first)
// and then records it with PolygonInRoom or PolylineInRoom, which do exactly what Polygon and
// Polyline do with the same points: the same checks, failures, bytes and answer.

#include <cstdint>

#include "platform/win32.h"

#if defined(_WIN32) && !defined(KELVARA_STAND_IN)
inline uint8_t *ShapeRecordRoom(HDC, int) { return nullptr; }
inline BOOL PolygonInRoom(HDC, int) { return FALSE; }
inline BOOL PolylineInRoom(HDC, int) { return FALSE; }
#else
// Null where there is no such room: the count is not 2 to 32,767, dc is not the surface this
// thread drew on last, or its recording would have to grow.
uint8_t *ShapeRecordRoom(HDC dc, int count);
BOOL PolygonInRoom(HDC dc, int count);
BOOL PolylineInRoom(HDC dc, int count);

// For tests: with false, ShapeRecordRoom has no room anywhere, so every shape takes the plain
// path; and the shapes this thread has recorded in place so far.
void PlatformRecordInPlace(bool enabled);
uint64_t PlatformShapesRecordedInPlace();
#endif
