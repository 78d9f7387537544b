#include "platform/gdi/closed_metafiles.h"

#include <algorithm>
#include <cstring>

#include "platform/hooks/live_objects.h"
#include "platform/kernel/handle_table.h"

namespace {

HandleTable<ByteBuffer> &Metafiles()
{
    static HandleTable<ByteBuffer> table;
    return table;
}

}  // namespace

size_t PlatformLiveMetafiles() { return Metafiles().Live(); }

HMETAFILE MetafileAdd(ByteBuffer bits)
{
    return HMETAFILE(Metafiles().Add(std::make_unique<ByteBuffer>(std::move(bits))));
}

BOOL DeleteMetaFile(HMETAFILE metafile)
{
    return Metafiles().Remove(metafile.bits) ? TRUE : FALSE;
}

// Without a buffer: the size in bytes. With one: the bytes copied, at most `size`.
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID data)
{
    return Metafiles().With(metafile.bits, [&](const ByteBuffer *bits) -> UINT {
        if (bits == nullptr)
            return 0;
        UINT total = static_cast<UINT>(bits->size());
        if (data == nullptr)
            return total;
        UINT copied = std::min(size, total);
        std::memcpy(data, bits->data(), copied);
        return copied;
    });
}

std::span<const uint8_t> ClosedMetafileBits(HMETAFILE metafile)
{
    // The table holds each buffer by pointer, so the view outlives the table's lock.
    return Metafiles().With(metafile.bits, [](const ByteBuffer *bits) {
        return bits ? std::span<const uint8_t>(bits->data(), bits->size()) : std::span<const uint8_t>();
    });
}
