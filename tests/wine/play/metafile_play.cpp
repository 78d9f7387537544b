// kelvara_wine_play LIST: GDI's own rendering of placeable metafiles, the reference for the
// pictures that the Linux tools draw through cairo.
//
// LIST holds one line per picture: "WMF<TAB>WIDTH<TAB>HEIGHT<TAB>PNG" (Unix paths). Each WMF is
// played with PlayMetaFile into a 32-bit DIB of WIDTH x HEIGHT pixels on white, its placeable
// bounds mapped onto the whole bitmap as a host maps them, and the pixels written to PNG.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "filter_host.h"
#include "dib.h"

namespace {

constexpr size_t PlaceableBytes = 22;

bool ReadFile(const std::string &path, std::string &bytes)
{
    std::ifstream in(host::WindowsPath(path), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return in.good() || in.eof();
}

bool Play(const std::string &wmf, int width, int height, const std::string &png)
{
    std::string file;
    if (!ReadFile(wmf, file) || file.size() <= PlaceableBytes)
        return false;
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(file.size() - PlaceableBytes),
                                           reinterpret_cast<const BYTE *>(file.data() + PlaceableBytes));
    if (!metafile)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    void *pixels = nullptr;
    HBITMAP bitmap = host::CreateTopDownDib(dc, width, height, &pixels);
    bool ok = bitmap != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The metafile sets the window; the host gives the viewport.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SetViewportExtEx(dc, width, height, nullptr);
        ok = PlayMetaFile(dc, metafile);
        GdiFlush();
        const std::string bytes = host::DibPng(width, height, pixels);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        if (ok) {
            std::ofstream out(host::WindowsPath(png), std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            ok = out.good();
        }
    }
    DeleteDC(dc);
    DeleteMetaFile(metafile);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvara_wine_play LIST\n");
        return 2;
    }
    std::string list;
    if (!ReadFile(argv[1], list)) {
        std::fprintf(stderr, "kelvara_wine_play: cannot read %s\n", argv[1]);
        return 1;
    }
    std::istringstream lines(list);
    int failed = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string wmf, png;
        int width = 0, height = 0;
        if (!std::getline(fields, wmf, '\t') || !(fields >> width >> height) || !fields.ignore(1) ||
            !std::getline(fields, png) || width <= 0 || height <= 0) {
            std::fprintf(stderr, "kelvara_wine_play: bad line: %s\n", line.c_str());
            return 2;
        }
        if (!Play(wmf, width, height, png)) {
            std::fprintf(stderr, "kelvara_wine_play: cannot play %s\n", wmf.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
