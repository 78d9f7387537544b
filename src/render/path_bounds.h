#pragma once
// The point list of a path operation. A command string counts up to 255 x 16 points for every
// two of its bytes, so 65535 bytes of commands can ask for 133 million points, a gigabyte, from a
// file of a few kilobytes. Up to the longest list a point-list operation can ask for, the count
// is taken as it stands. Above it, the list holds only the points that the walk appends before
// an unknown command byte ends it (the rest are never appended, and nothing is emitted then),
// and a string whose points need more bytes than are left fails at once with the BadFileData
// that one of its reads would raise.

#include <cstdint>

#include "library/reader.h"

// The capacity for the command string in r.pathCommands (already validated), of which
// CountPathPoints counted `count` points, in the encoding of `style`.
int32_t PathPointsToHold(const LibraryReader &r, int32_t count, int32_t length, uint8_t style);
