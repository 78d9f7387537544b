/*
 * Builds a library of identical plain records followed by one big record, the only one that can be
 * packed.
 */
#include "read_count_library.h"

namespace kw {

Library ManySmallThenOneLarge(bool packed)
{
    Library lib("KQA", "Counted");
    Ops small;
    small.Rectangle(0x03, 1, 1, 30, 20).End();  // filled and outlined
    for (int i = 0; i < SmallGraphics; ++i)
        lib.Add("small " + std::to_string(i), PlainRecord(small.bytes));
    Ops large;
    // Size is tested before each pair, so the stream ends slightly past 1 MiB.
    for (int i = 0; large.bytes.size() < (1u << 20); ++i)
        large.PenColor(static_cast<uint8_t>(i), 7, 9).Polygon(0x0B, {{i % 60, 4}, {i % 60 + 5, 11}, {3, i % 9}, {i % 60, 4}});
    large.End();
    lib.Add("large", packed ? PackedRecord(large.bytes) : PlainRecord(large.bytes));
    return lib;
}

}  // namespace kw
