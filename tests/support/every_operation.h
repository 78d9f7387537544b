#pragma once
// An operation stream that holds every operation code of the format at least once, with every
// style, shapes open and closed, and paths of moves, lines, curves and a close: a library made
// of it reaches every branch of the renderer that valid data can reach.
#include <cstdint>

#include "writer.h"

namespace kw {

// Points in `encoding` (EncBytes, EncAbsolute or EncNibbles); ends with the end operation.
Bytes EveryOperation(uint8_t encoding);

}  // namespace kw
