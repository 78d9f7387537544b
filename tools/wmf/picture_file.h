#pragma once
// The contents of a picture's file in any of its formats: the placeable .wmf, the metafile
// played into an .svg, or drawn into a .png (by cairo on Linux, by GDI on Windows) or a .pdf
// (by cairo, on Linux only). Header-only, so that every host that writes pictures shares it as
// it is.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "placeable.h"
#include "svg_player.h"

enum class PictureFormat { Wmf, Svg, Png, Pdf };

// A PNG's pixels: the longer edge `longerEdge` pixels when it is not 0, else `dpi` pixels to
// the inch of the picture's physical size.
struct RasterScale {
    int32_t dpi = 96;
    int32_t longerEdge = 0;
};

// "wmf", "svg", "png", "pdf"; false for any other name.
inline bool PictureFormatNamed(const std::string &name, PictureFormat &format)
{
    static const char *const names[] = {"wmf", "svg", "png", "pdf"};
    for (int i = 0; i < 4; ++i)
        if (name == names[i]) {
            format = static_cast<PictureFormat>(i);
            return true;
        }
    return false;
}

// The format `path`'s ending names (".svg"): false when it names none. On Windows, whose file
// names ignore letter case, G0.WMF is a .wmf too.
inline bool PictureFormatOfPath(const std::string &path, PictureFormat &format)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ending = path.substr(dot + 1);
#ifdef _WIN32
    for (char &c : ending)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
#endif
    return PictureFormatNamed(ending, format);
}

// PNG and PDF, drawn by cairo (cairo_picture_file.cpp); a PNG carries `title` (UTF-8) as its
// title. kelvara.exe draws PNG by GDI instead (tools/gdi/picture_file_gdi.cpp) and refuses PDF;
// the web module refuses both (no_cairo.cpp). Each fails with the reason.
bool CairoPictureBytes(PictureFormat format, const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                       const RasterScale &scale, std::string_view title, std::vector<uint8_t> &bytes,
                       std::string &error);

// Whether this build writes `format`: WMF and SVG everywhere, PNG where cairo or GDI draws it,
// PDF where cairo is linked.
// False with the reason in `why`.
bool PictureFormatWritten(PictureFormat format, std::string &why);

// False, with the player's reason in `error`, when the metafile cannot be played. `title`, the
// graphic's name as people read it (UTF-8), is stored in every format that holds one: the SVG's
// <title>, the PNG's title, the PDF's Title.
inline bool PictureFileBytes(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, PictureFormat format,
                             const RasterScale &scale, std::vector<uint8_t> &bytes, std::string &error,
                             std::string_view title = {})
{
    if (format == PictureFormat::Wmf) {
        bytes = PlaceableMetafile(bits, right, bottom);
        return true;
    }
    if (format != PictureFormat::Svg)
        return CairoPictureBytes(format, bits, right, bottom, scale, title, bytes, error);
    std::string why = MetafileToSvgBytes(bits, right, bottom, bytes, title);
    if (why.empty())
        return true;
    error = std::move(why);
    return false;
}
