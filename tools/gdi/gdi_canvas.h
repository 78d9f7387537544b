#pragma once
// The metafile player drawing through GDI, onto any device context (a DIB section's, in our
// use). Our own player rather than PlayMetaFile: the records are checked as for every other
// output before GDI sees any of them (a thumbnail is drawn inside Explorer, from whatever file
// it is shown), and each pen's width is known in device pixels, so that a pen thinner than the
// output's pixel can be drawn one output pixel wide however finely the device samples it.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Picture units (0..right, 0..bottom, 2160 to the inch) onto device pixels: x' = x * sx + dx.
struct DevicePlacement {
    double sx = 1, sy = 1, dx = 0, dy = 0;
};

// Plays the metafile onto `dc`, which is in MM_TEXT with no clip of ours: the picture is clipped
// to its bounds, and the DC's objects, clip and fill mode are as before afterwards. A hairline is
// `hairline` device pixels wide, a wide pen its width in logical units taken along x into device
// pixels, drawn round and never narrower than a hairline. Empty on success, else why the
// metafile cannot be played or GDI refused; the device may then hold part of the picture.
std::string DrawMetafileGdi(HDC dc, const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                            const DevicePlacement &placement, int32_t hairline);
