#pragma once
// manifest.json of a converted library: one entry per graphic with its index, name, files and
// size, or its error. Names are written as `kelvara list --json` writes them.

#include <string>

#include "conversion.h"

std::string ManifestJson(const Conversion &conversion);
