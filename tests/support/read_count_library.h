#pragma once
// The library that the read-count tests import from, natively and under Wine: many small
// graphics and then one of about 1 MiB, so that importing the last graphic walks a long
// directory and reads the whole file.
#include "writer.h"

namespace kw {

constexpr int SmallGraphics = 2000;  // the large graphic's index

Library ManySmallThenOneLarge(bool packed);

}  // namespace kw
