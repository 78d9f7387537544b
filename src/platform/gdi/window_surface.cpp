/*
 * Creates, reads and destroys window surfaces as thin calls onto the shared metafile recorder.
 */
#include "platform/gdi/window_surface.h"

#include "platform/gdi/metafile_recorder.h"

HDC PlatformCreateWindowSurface()
{
    return RecorderCreate(true);
}

std::vector<uint8_t> PlatformSurfaceBits(HDC surface)
{
    return WithRecorder(surface, std::vector<uint8_t>(), [](MetafileRecorder &recorder) {
        // Copied under the surface's lock, so no record is caught half written.
        return recorder.windowSurface && !recorder.lost ? RecorderBits(recorder) : std::vector<uint8_t>();
    });
}

BOOL PlatformDestroyWindowSurface(HDC surface)
{
    // A metafile's handle gives null here, hence FALSE.
    return RecorderEnd(surface, true) ? TRUE : FALSE;
}
