/*
 * Keeps window surfaces as metafile recorders behind an HDC; reading yields empty bits and
 * destroying yields FALSE for a recorder not marked windowSurface.
 */
#include "platform/surface.h"

#include "platform/metafile_recorder.h"

HDC PlatformCreateWindowSurface()
{
    return RecorderCreate(true);
}

std::vector<uint8_t> PlatformSurfaceBits(HDC surface)
{
    return WithRecorder(surface, std::vector<uint8_t>(), [](MetafileRecorder &recorder) {
        return recorder.windowSurface ? RecorderBits(recorder) : std::vector<uint8_t>();
    });
}

BOOL PlatformDestroyWindowSurface(HDC surface)
{
    std::shared_ptr<MetafileRecorder> found = RecorderFind(surface);
    if (!found || !found->windowSurface)
        return FALSE;
    // Another thread may have removed it since the lookup, hence the second null check.
    std::shared_ptr<MetafileRecorder> recorder = RecorderRemove(surface);
    if (!recorder)
        return FALSE;
    // Shared ownership keeps the recorder, and this mutex, alive after its removal.
    std::lock_guard<std::mutex> lock(recorder->mutex);
    recorder->open = false;
    RecorderForgetObjects(*recorder);
    return TRUE;
}
