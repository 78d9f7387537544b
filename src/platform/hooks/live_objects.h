#pragma once
// Linux only: what the stand-in holds for the program right now, table by table, so that a
// test can tell that a run gave back every file, block, metafile, surface, pen, brush and
// window it was handed. Stock objects are never counted: they live for good, as in GDI.

#include <cstddef>
#include <string>

struct PlatformLiveObjects {
    size_t files = 0, globalBlocks = 0, metafiles = 0, surfaces = 0, gdiObjects = 0, windows = 0;

    size_t Total() const { return files + globalBlocks + metafiles + surfaces + gdiObjects + windows; }
};

PlatformLiveObjects PlatformCountLiveObjects();
// "2 metafiles, 1 window": the tables that hold anything, for a test's message.
std::string PlatformDescribeLiveObjects(const PlatformLiveObjects &live);

// Each table's own count, defined beside the table.
size_t PlatformLiveFiles();
size_t PlatformLiveGlobalBlocks();
size_t PlatformLiveMetafiles();
size_t PlatformLiveSurfaces();
size_t PlatformLiveGdiObjects();
size_t PlatformLiveWindows();
