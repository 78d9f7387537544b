#pragma once
// index.html of a converted library: every graphic's SVG in a grid of fixed-size cells, with
// its index and name. Plain HTML and CSS that reference the files beside it: no script, nothing
// fetched from anywhere else, so it reads offline in any browser.

#include "conversion.h"
#include "output_folder.h"

// The page handed to `put` a cell at a time.
void PutContactSheetHtml(const Conversion &conversion, const TextPut &put);
