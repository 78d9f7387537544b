// kelvara_wine_thumbnail OUT SIZE TITLE WMF...: the thumbnail that the Windows tools draw through
// GDI (ThumbnailPng, ThumbnailPixels) of the placeable metafiles given, as the first graphics of
// a library: OUT.png, and OUT.bgra the pixels as the thumbnail provider is handed them.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "thumbnail_drawing.h"

namespace {

constexpr size_t PlaceableBytes = 22;

bool Read(const char *path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return in.good() || in.eof();
}

bool Write(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

int16_t Int16At(const std::string &b, size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: kelvara_wine_thumbnail OUT SIZE TITLE WMF...\n");
        return 2;
    }
    std::vector<LibraryPicture> pictures;
    for (int i = 4; i < argc; ++i) {
        std::string wmf;
        if (!Read(argv[i], wmf) || wmf.size() <= PlaceableBytes) {
            std::fprintf(stderr, "kelvara_wine_thumbnail: cannot read %s\n", argv[i]);
            return 1;
        }
        LibraryPicture p;
        p.name = argv[i];
        p.drawn = true;
        // The placeable header's bounds: left, top, right, bottom from byte 6; ours start at 0.
        p.picture.right = Int16At(wmf, 10);
        p.picture.bottom = Int16At(wmf, 12);
        p.picture.metafileBits.assign(wmf.begin() + PlaceableBytes, wmf.end());
        pictures.push_back(std::move(p));
    }
    const int32_t size = std::atoi(argv[2]);
    std::vector<uint8_t> png;
    BgraImage pixels;
    std::string why;
    if (!ThumbnailPng(argv[3], pictures, size, png, why) || !ThumbnailPixels(pictures, size, pixels, why)) {
        std::fprintf(stderr, "kelvara_wine_thumbnail: %s\n", why.c_str());
        return 1;
    }
    const std::string out = argv[1];
    return Write(out + ".png", png) && Write(out + ".bgra", pixels.bgra) ? 0 : 1;
}
