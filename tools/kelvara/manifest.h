#pragma once
// manifest.json of a converted library: one entry per graphic with its index, name, files and
// size, or its error. Names are written as `kelvara list --json` writes them.

#include "conversion.h"
#include "output_folder.h"

// The manifest handed to `put` a graphic at a time.
void PutManifestJson(const Conversion &conversion, const TextPut &put);
