// The surface's lifetime and its mapping and clipping calls. A metafile surface records each
// call and reports success (GDI writes no previous values there); a window surface records the
// same and answers like a screen surface.
#include <new>

#include "platform/hooks/failure_injection.h"
#include "platform/gdi/metafile_recorder.h"
#include "platform/gdi/closed_metafiles.h"

// We only record in memory: a file name is refused.
HDC CreateMetaFileA(LPCSTR fileName)
{
    if (PlatformCallFails(CallCreateMetaFile) || fileName != nullptr)
        return nullptr;
    return RecorderCreate(false);
}

// Ends the surface whatever happens, as GDI does even when it cannot finish the metafile.
HMETAFILE CloseMetaFile(HDC dc)
{
    std::shared_ptr<MetafileRecorder> recorder = RecorderEnd(dc, false);
    if (!recorder)
        return nullptr;
    std::lock_guard<std::mutex> lock(recorder->mutex);
    if (PlatformCallFails(CallCloseMetaFile) || !RecordWords(*recorder, MetaEof, {}))
        return nullptr;
    try {
        return MetafileAdd(RecorderTakeBits(*recorder));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int SetMapMode(HDC dc, int mode)
{
    return WithRecorder(dc, 0, [&](MetafileRecorder &recorder) {
        if (!RecordWords(recorder, MetaSetMapMode, {Low16(mode)}))
            return 0;
        return recorder.windowSurface ? ScreenSetMapMode(recorder.screen, mode) : 1;
    });
}

// Only the two fill modes exist; another value is refused before anything is recorded.
int SetPolyFillMode(HDC dc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return WithRecorder(dc, 0, [&](MetafileRecorder &recorder) {
        if (!RecordWords(recorder, MetaSetPolyFillMode, {Low16(mode)}))
            return 0;
        return recorder.windowSurface ? ScreenSetPolyFillMode(recorder.screen, mode) : 1;
    });
}

namespace {

// A metafile surface records the pair y first and succeeds; a window surface also answers.
template <class F>
BOOL RecordPair(HDC dc, MetaFunction function, int x, int y, F answer)
{
    return WithRecorder(dc, BOOL(FALSE), [&](MetafileRecorder &recorder) -> BOOL {
        if (!RecordWords(recorder, function, {Low16(y), Low16(x)}))
            return FALSE;
        return recorder.windowSurface ? answer(recorder.screen) : TRUE;
    });
}

}  // namespace

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    return RecordPair(dc, MetaSetWindowExt, x, y,
                      [&](ScreenState &screen) { return ScreenSetExtent(screen, screen.windowExt, x, y, previous); });
}

BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    return RecordPair(dc, MetaSetViewportExt, x, y,
                      [&](ScreenState &screen) { return ScreenSetExtent(screen, screen.viewportExt, x, y, previous); });
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return RecordPair(dc, MetaSetWindowOrg, x, y,
                      [&](ScreenState &screen) { return ScreenSetOrigin(screen.windowOrg, x, y, previous); });
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return RecordPair(dc, MetaSetViewportOrg, x, y,
                      [&](ScreenState &screen) { return ScreenSetOrigin(screen.viewportOrg, x, y, previous); });
}

// Recorded as given, not normalised.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return WithRecorder(dc, int(ERROR), [&](MetafileRecorder &recorder) {
        if (!RecordWords(recorder, MetaIntersectClipRect, {Low16(bottom), Low16(right), Low16(top), Low16(left)}))
            return int(ERROR);
        return recorder.windowSurface ? ScreenIntersectClipRect(left, top, right, bottom) : 1;
    });
}
