#pragma once
// The whole library as one PDF, the catalogue people print: a page per converted graphic in
// directory order, each an entry of the outline under the graphic's name.

#include <string>
#include <vector>

#include "conversion.h"
#include "output_folder.h"
#include "picture.h"

// `pictures[i]` is graphic i's, for every converted one. Writes nothing, and succeeds, when no
// graphic was converted. False, with the reason, when the PDF cannot be made or written.
bool WriteLibraryPdf(const OutputFolder &folder, const std::string &name, const Conversion &conversion,
                     const std::vector<ImportedPicture> &pictures, std::string &why);
