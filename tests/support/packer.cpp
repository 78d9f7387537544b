#include <stdexcept>

#include "writer.h"

namespace kw {

Bytes Pack(const Bytes &, int) { throw std::logic_error("the packer is not written yet"); }

std::vector<ChunkEntry> SplitChunks(int32_t packedSize, int chunks)
{
    if (chunks < 1)
        chunks = 1;
    std::vector<ChunkEntry> table;
    int32_t left = packedSize;
    for (int i = 0; i < chunks; ++i) {
        int32_t size = i + 1 == chunks ? left : packedSize / chunks;
        table.push_back(ChunkEntry{size, 0});
        left -= size;
    }
    return table;
}

Bytes EncodeChunkTable(const std::vector<ChunkEntry> &table)
{
    Bytes out;
    for (const ChunkEntry &c : table) {
        PutS32(out, c.packedBytes);
        PutS32(out, c.other);
    }
    return out;
}

}  // namespace kw
