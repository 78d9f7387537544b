#pragma once
// Small helpers for tests that record onto the stand-in's metafile surface.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "metafile_describer.h"
#include "platform/win32.h"

// The surface as the import prepares it for a picture of width x height: anisotropic, alternate
// fill, y growing upward.
inline void SetUpPicture(HDC dc, int width, int height)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetPolyFillMode(dc, ALTERNATE);
    SetWindowExtEx(dc, width, -height, nullptr);
    SetWindowOrgEx(dc, 0, height, nullptr);
}

// Records the calls into a fresh memory metafile and returns its bits.
inline std::vector<uint8_t> RecordMetafile(const std::function<void(HDC)> &calls)
{
    HDC dc = CreateMetaFileA(nullptr);
    calls(dc);
    HMETAFILE metafile = CloseMetaFile(dc);
    std::vector<uint8_t> bits = MetafileBits(metafile);
    DeleteMetaFile(metafile);
    return bits;
}

inline std::vector<std::string> RecordLines(const std::function<void(HDC)> &calls)
{
    return DescribeMetafile(RecordMetafile(calls)).records;
}

inline std::string Hex(const std::vector<uint8_t> &bits)
{
    std::string text;
    char byte[3];
    for (uint8_t b : bits) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        text += byte;
    }
    return text;
}
