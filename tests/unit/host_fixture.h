#pragma once
// The filter as its host drives it: a preference block from GetFilterInfo, the library path
// written into it, the two passes through the exports, and the metafile taken afterwards.
// Also a reader of the records a metafile or window surface holds.

#include <cstring>
#include <string>
#include <vector>

#include "filter/records.h"
#include "filter_host.h"
#include "library/reader.h"
#include "platform/hooks/dialog_hooks.h"
#include "writer.h"

// A block from GetFilterInfo, freed by the host when the object goes.
class HostBlock {
public:
    HostBlock() { GetFilterInfo(0, 0, &handle, 0); }
    ~HostBlock() { GlobalFree(handle); }
    HostBlock(const HostBlock &) = delete;
    HostBlock &operator=(const HostBlock &) = delete;

    PreferenceBlock Read() const
    {
        PreferenceBlock copy;
        std::memcpy(&copy, GlobalLock(handle), sizeof copy);
        GlobalUnlock(handle);
        return copy;
    }
    template <class F>
    void Edit(F change)
    {
        change(*static_cast<PreferenceBlock *>(GlobalLock(handle)));
        GlobalUnlock(handle);
    }
    void SetPath(const std::string &path)
    {
        Edit([&](PreferenceBlock &b) { lstrcpynA(b.libraryPath, path.c_str(), sizeof b.libraryPath); });
    }
    void SetMode(uint16_t mode) { Edit([&](PreferenceBlock &b) { b.mode = mode; }); }
    void SetIndex(int16_t index) { Edit([&](PreferenceBlock &b) { b.graphicIndex = index; }); }

    int16_t Preferences(HWND owner = nullptr, HINSTANCE module = PlatformFilterModule())
    {
        return GetFilterPreferences(module, owner, handle, 0);
    }
    int16_t Import(PictureInfo &picture) { return ImportGR(0, 0, &picture, handle); }

    HGLOBAL handle = nullptr;
};

// A picture record as the host leaves it before the import: every byte 0xAB.
inline PictureInfo UntouchedPicture()
{
    PictureInfo p;
    std::memset(&p, 0xAB, sizeof p);
    return p;
}

inline bool SameBytes(const PictureInfo &a, const PictureInfo &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The bits of the metafile a successful import handed over; the host deletes it.
inline std::vector<uint8_t> TakeMetafile(const PictureInfo &picture)
{
    return TakeMetafileBits(HandleFromBits<HMETAFILE>(picture.metafile));
}

// Five graphics of different sizes and shapes; entry i is named "Graphic i".
inline kw::Library FiveGraphics(const std::string &kindTag = "KQA")
{
    kw::Library lib(kindTag, "Five of a kind");
    for (int i = 0; i < 5; ++i) {
        kw::Ops ops;
        ops.PenColor(static_cast<uint8_t>(40 * i), 0, 0)
            .Rectangle(StylePen | StyleBrush, 0, 0, static_cast<uint16_t>(10 + i), 20)
            .Polyline(StylePen, {{1, 1}, {static_cast<int32_t>(5 + i), 9}})
            .End();
        lib.Add("Graphic " + std::to_string(i), kw::PlainRecord(ops.bytes, static_cast<uint16_t>(72 + 36 * i), 72));
    }
    return lib;
}

// A graphic that makes the renderer select at every point where it does: the style of each
// shape, a new pen and a new brush (each releasing the old one), a path, and the release of the
// pen and brush at its end.
inline kw::Library EverySelection()
{
    kw::Ops ops;
    ops.Rectangle(StylePen | StyleBrush, 0, 0, 10, 20)
        .PenColor(200, 0, 0)
        .BrushColor(0, 0, 200)
        .Polygon(StyleBrush, {{1, 1}, {8, 2}, {5, 9}})
        .PenWidth(3)
        .Path(StylePen | StyleBrush,
              kw::PathBuilder().Move({1, 1}).Curves({{kw::Point{5, 9}, kw::Point{9, 5}, kw::Point{12, 12}}}).Close())
        .Polyline(StylePen, {{1, 1}, {9, 9}})
        .End();
    kw::Library lib("KQA", "Every selection");
    lib.Add("Selections", kw::PlainRecord(ops.bytes, 72, 72));
    return lib;
}

constexpr uint16_t MetaPolygonFunction = 0x0324, MetaPolylineFunction = 0x0325;

// One record of a metafile or window surface: its function and its parameter words.
struct MetaRecord {
    uint16_t function;
    std::vector<uint16_t> params;
};

inline std::vector<MetaRecord> Records(const std::vector<uint8_t> &bits)
{
    auto word = [&](size_t at) { return static_cast<uint16_t>(bits[at] | bits[at + 1] << 8); };
    std::vector<MetaRecord> records;
    for (size_t at = 18; at + 6 <= bits.size();) {
        const uint32_t words = word(at) | static_cast<uint32_t>(word(at + 2)) << 16;
        if (words < 3 || at + 2 * words > bits.size())
            break;
        MetaRecord r{word(at + 4), {}};
        for (size_t p = at + 6; p < at + 2 * words; p += 2)
            r.params.push_back(word(p));
        records.push_back(r);
        at += 2 * words;
    }
    return records;
}
