#pragma once
// Hostile libraries made by our writer, each with the code the filter must give for it: a bad
// header or directory, record headers and packed data that lie, malformed operations. Shared by
// the filter's tests and by the thumbnailer's, which must finish on each of them.

#include <cstdint>
#include <vector>

#include "common/errors.h"
#include "writer.h"

namespace kw {

// The stream and 8 zero bytes, so that its end operation is not among the last 7 bytes.
Bytes Padded(Bytes ops);
// A library of one graphic, "g", of the record.
Library OneRecord(const Bytes &record);
// The operations as a packed record.
Record PackedOps(const Bytes &ops);

struct Hostile {
    const char *what;
    Bytes library;
    int16_t index;  // the graphic to import
    FilterError code;
};

std::vector<Hostile> HostileLibraries();

// A legal packed record that unpacks to 2 GiB: a reader without a limit on its memory takes it all.
Library Bomb();

}  // namespace kw
