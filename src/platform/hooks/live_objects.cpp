/*
 * Gathers the separate table counts into one snapshot, and turns a snapshot into text that skips
 * empty tables.
 */
#include "platform/hooks/live_objects.h"

PlatformLiveObjects PlatformCountLiveObjects()
{
    // Filled by position, so the order must follow the struct's fields; all are size_t, and a swap
    // would still compile.
    return PlatformLiveObjects{PlatformLiveFiles(),    PlatformLiveGlobalBlocks(), PlatformLiveMetafiles(),
                               PlatformLiveSurfaces(), PlatformLiveGdiObjects(),   PlatformLiveWindows()};
}

std::string PlatformDescribeLiveObjects(const PlatformLiveObjects &live)
{
    std::string text;
    const auto put = [&](size_t count, const char *what) {
        if (count)
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + what;
    };
    put(live.files, "files");
    put(live.globalBlocks, "global blocks");
    put(live.metafiles, "metafiles");
    put(live.surfaces, "surfaces");
    put(live.gdiObjects, "pens or brushes");
    put(live.windows, "windows");
    return text;
}
