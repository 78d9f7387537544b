#pragma once
// The SVG's text as it is made: pieces and integers written straight into one buffer. Kept
// whole, the buffer is the text; given a sink, it is handed on whenever it is full, so that a
// picture of any size is written through a buffer of a fixed size and never held in one piece.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

// Takes each full buffer, in order; the pieces are gone once it returns.
using SvgSink = std::function<void(std::string_view chunk)>;

class SvgText {
public:
    explicit SvgText(size_t expected = 0);  // kept whole, for Take; room for `expected` bytes first
    explicit SvgText(SvgSink sink);  // handed to `sink` a buffer at a time

    void Put(std::string_view piece)
    {
        if (piece.size() > room())
            MakeRoom(piece.size());
        std::memcpy(at() + used, piece.data(), piece.size());
        used += piece.size();
    }
    void Put(char c)
    {
        if (room() == 0)
            MakeRoom(1);
        at()[used++] = c;
    }
    void Number(int64_t value)
    {
        if (room() < MaxNumber)
            MakeRoom(MaxNumber);
        used = static_cast<size_t>(std::to_chars(at() + used, at() + text.size(), value).ptr - at());
    }
    // At least `bytes` to write into at once, then the end of what was written there.
    char *Reserve(size_t bytes)
    {
        if (room() < bytes)
            MakeRoom(bytes);
        return at() + used;
    }
    void Commit(const char *end) { used = static_cast<size_t>(end - at()); }
    // "#rrggbb" of a COLORREF (0x00bbggrr).
    void Color(uint32_t colorref);

    size_t Size() const { return handed + used; }
    // Hands what is left to the sink.
    void Flush();
    // The whole text, when it was kept whole (as bytes: what a file is made of); the writer is
    // empty after.
    std::vector<uint8_t> Take();

private:
    static constexpr size_t MaxNumber = 20;  // the longest int64_t, its sign included
    size_t room() const { return text.size() - used; }
    char *at() { return reinterpret_cast<char *>(text.data()); }
    void MakeRoom(size_t bytes);

    SvgSink sink;  // empty: kept whole
    std::vector<uint8_t> text;  // its size is the buffer's capacity; `used` of it hold the text
    size_t used = 0;
    size_t handed = 0;
};
