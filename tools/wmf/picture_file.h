#pragma once
// The contents of a picture's file in either format: the placeable .wmf, or the metafile played
// into an .svg. Header-only, so that every host that writes pictures shares it as it is.

#include <cstdint>
#include <string>
#include <vector>

#include "placeable.h"
#include "svg_player.h"

// False, with the player's reason in `error`, when the metafile cannot be played into SVG.
inline bool PictureFileBytes(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, bool svg,
                             std::vector<uint8_t> &bytes, std::string &error)
{
    if (!svg) {
        bytes = PlaceableMetafile(bits, right, bottom);
        return true;
    }
    const SvgPicture picture = MetafileToSvg(bits, right, bottom);
    if (!picture.error.empty()) {
        error = picture.error;
        return false;
    }
    bytes.assign(picture.svg.begin(), picture.svg.end());
    return true;
}
