/*
 * Gathers text in one buffer, which doubles when full or, given a sink, is emptied into it and
 * reused; Size() counts bytes handed on and still held.
 */
#include "svg_text.h"

namespace {

// Large enough that a sink's calls cost nothing beside the formatting, small enough to stay in
// the cache.
constexpr size_t ChunkBytes = 64 * 1024;
constexpr size_t LeastBytes = 256;

}  // namespace

SvgText::SvgText(size_t expected) { text.resize(expected > LeastBytes ? expected : LeastBytes); }

SvgText::SvgText(SvgSink sink) : sink(std::move(sink)) { text.resize(ChunkBytes); }

void SvgText::Color(uint32_t colorref)
{
    static const char hex[] = "0123456789abcdef";
    if (room() < 7)
        MakeRoom(7);
    char *color = at() + used;
    color[0] = '#';
    // The lowest byte is red and comes first: 0x00332211 becomes "#112233".
    for (int byte = 0; byte < 3; ++byte) {
        const uint32_t v = (colorref >> (8 * byte)) & 0xFFu;
        color[1 + 2 * byte] = hex[v >> 4];
        color[2 + 2 * byte] = hex[v & 0xFu];
    }
    used += 7;
}

void SvgText::MakeRoom(size_t bytes)
{
    if (sink) {
        Flush();
        // The flush emptied the buffer, so only a piece longer than all of it goes on to grow it:
        // 100000 bytes turn 65536 into 131072.
        if (bytes <= room())
            return;
    }
    // After Take the size is 0, which doubling would never raise.
    size_t size = text.size() > LeastBytes ? text.size() * 2 : LeastBytes;
    while (size - used < bytes)
        size *= 2;
    text.resize(size);
}

void SvgText::Flush()
{
    if (!sink || used == 0)
        return;
    sink(std::string_view(at(), used));
    handed += used;
    used = 0;
}

std::vector<uint8_t> SvgText::Take()
{
    text.resize(used);
    used = 0;
    return std::move(text);
}
