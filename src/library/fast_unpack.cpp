// LibraryReader::Unpack, the LZSS decoder the renderer uses. It must always equal the plain rule,
// UnpackByRule (library/unpack_rule.h): the same error, window bytes, windowPos, windowLength
// after a success, budget and file position, for any packed bytes and any lengthBits. Its
// shortcuts are only ways of getting there sooner; the unpack tests and the unpack fuzzer hold
// the two side by side.
//
// The decoder writes straight into the window, one linear buffer of the record's unpacked
// size, and names match sources by absolute output positions through a sliding base instead
// of keeping a ring buffer. Its state while it runs:
//
//   window[0 .. pos)    the bytes produced so far; pos is the reader's windowPos, kept in a
//                       local while decoding and stored back on every exit
//   windowLength        the size allocated; pos <= windowLength always
//   base                2^b + 2 at the start; moves on by one span S = 2^(16 - b) after any
//                       token that leaves pos > base + S - 1, at most once per token
//   counter             packed bytes still to be taken; decoding ends when it reaches 0 at a
//                       token boundary, and a token that needs a byte past it is BadFileData
//   PackedInput         where the packed bytes come from (below)
//
// A match of code c takes length (c >> (16 - b)) + 3 and offset c & (S - 1); its source is
// base + offset, less one span when that is not below pos. Positions before 0 read as 0, and
// so does a source at or beyond pos, which names bytes not yet written: the decoder never
// reads memory it has not written.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "library/bounds.h"
#include "library/file_reads.h"
#include "library/reader.h"

namespace {

// Packed bytes come one at a time through ReadPackedByte, whose counter and budget rules are
// the format's; but whenever the read-ahead buffer holds bytes that the counter and the budget
// both allow, they are taken from it directly. Those `left` bytes cannot fail, so taking them
// in bulk and charging the budget afterwards (Sync) gives the same counter, budget, errors
// and file position as the byte-by-byte reads.
struct PackedInput {
    LibraryReader &r;
    int32_t &counter;
    const uint8_t *p = nullptr;
    int32_t left = 0;   // bytes at p that may be taken without a check
    int32_t taken = 0;  // bytes taken from p since the last Sync

    PackedInput(LibraryReader &reader, int32_t &c) : r(reader), counter(c) { Refresh(); }
    ~PackedInput() { Sync(); }

    void Sync()
    {
        if (taken == 0)
            return;
        if (r.budget >= 0)
            r.budget -= taken;
        ConsumeReadAhead(r, taken);
        taken = 0;
    }

    void Refresh()
    {
        int32_t available = 0;
        p = ReadAheadBytes(r, available);
        left = std::min(available, std::max(counter, 0));
        if (r.budget >= 0)
            left = std::min(left, r.budget);
    }

    uint8_t Next()
    {
        if (left > 0) {
            --left;
            ++taken;
            --counter;
            return *p++;
        }
        Sync();
        uint8_t b = r.ReadPackedByte(counter);
        Refresh();
        return b;
    }

    // Takes n bytes that the caller knows are among the `left` ones.
    const uint8_t *Take(int32_t n)
    {
        const uint8_t *at = p;
        p += n;
        left -= n;
        taken += n;
        counter -= n;
        return at;
    }
};

struct Decoder {
    LibraryReader &r;
    uint8_t *const window;
    const int64_t length;  // windowLength while decoding
    const int64_t span;
    const int64_t maxToken;
    int64_t base;
    int64_t pos = 0;

    Decoder(LibraryReader &reader, int bits)
        : r(reader), window(reader.window), length(reader.windowLength), span(int64_t{1} << (16 - bits)),
          maxToken((int64_t{1} << bits) + 2), base(maxToken)
    {
    }
    ~Decoder() { r.windowPos = static_cast<int32_t>(pos); }  // on every exit, thrown or not

    void EndToken()
    {
        if (pos > base + span - 1)
            base += span;
    }

    void Literal(uint8_t value)
    {
        if (pos >= length)
            throw FilterError(BadFileData);  // the output would grow past unpackedSize
        window[pos++] = value;
    }

    // n bytes from `source` on, produced one after the other, so that a source overlapping the
    // output repeats what was just written. The caller makes sure that they fit.
    void Match(int64_t source, int64_t n)
    {
        if (n <= 0)
            return;  // also keeps an absent window out of memset
        if (source >= pos) {
            std::memset(window + pos, 0, static_cast<size_t>(n));
            pos += n;
            return;
        }
        if (source < 0) {
            int64_t zeros = std::min(n, -source);
            std::memset(window + pos, 0, static_cast<size_t>(zeros));
            pos += zeros;
            n -= zeros;
            source += zeros;
        }
        Copy(source, n);
    }

    // n bytes from source (0 <= source < pos) to pos, forward.
    void Copy(int64_t source, int64_t n)
    {
        int64_t distance = pos - source;
        if (distance >= 16 && pos + n + 16 <= length) {
            // Whole 16-byte blocks: each reads only bytes already final, the tail past n is
            // overwritten by later output.
            for (int64_t k = 0; k < n; k += 16)
                std::memcpy(window + pos + k, window + source + k, 16);
            pos += n;
            return;
        }
        while (n > 0) {  // the source repeats with period `distance`, which doubles each step
            int64_t chunk = std::min(distance, n);
            std::memcpy(window + pos, window + source, static_cast<size_t>(chunk));
            pos += chunk;
            n -= chunk;
            distance = pos - source;
        }
    }
};

// The tokens of a group whose flag byte has been read, and of the groups after it, decoded
// without a check per byte. A group is taken only where nothing in it can fail or end: the packed bytes it may touch (its
// at most 16, and the 32 that a copy may read past them) are all among the `left` ones, and the
// output has room for eight of the longest matches and the copies' overrun. Lengths up to 18
// only (lengthBits up to 4), and only once the output is longer than a span and a token.
//
// There every source lies in the span before pos, and the base stays a whole number of spans
// from its start, so a match's distance back from pos follows from its offset alone:
// ((pos - start - 1 - offset) mod S) + 1. The base is worked out again at the end.
//
// Copies are done in fixed blocks that may run past the token's own bytes; later output
// overwrites the rest. A match copied in 16-byte blocks has a distance of at least 16, so each
// block reads only bytes already final; the shorter distances go in 8-byte steps or byte by
// byte. Returns false, having consumed nothing, when the first group does not qualify.
constexpr int32_t FastGroupInput = 14 + 32;

// The literals of each flag byte, looked up: without a popcount instruction in the target,
// std::popcount at run time is a call into the compiler's library.
constexpr std::array<uint8_t, 256> LiteralsOf = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned flags = 0; flags < 256; ++flags)
        table[flags] = static_cast<uint8_t>(std::popcount(flags));
    return table;
}();
constexpr int64_t FastGroupOutput = 8 * 18 + 32;

// FixedBits, when not -1, is the lengthBits the group is compiled for: with 4, the value every
// packer writes, shifts and masks become constants.
template <int FixedBits>
bool FastGroups(Decoder &out, PackedInput &in, uint32_t flags, int lengthBits)
{
    const int bits = FixedBits >= 0 ? FixedBits : lengthBits;
    if (bits > 4 || in.left < FastGroupInput || out.length - out.pos < FastGroupOutput ||
        out.pos <= out.span + out.maxToken)
        return false;
    const int shift = 16 - bits;
    const uint64_t mask = (uint64_t{1} << shift) - 1;
    const int64_t start = (int64_t{1} << bits) + 2;  // the base's first value
    // Positions are kept as q = pos - start - 1, so that a match's distance less one is
    // (q - offset) mod S, its source at atStart + q - that, and the next output at atStart + q + 1.
    uint8_t *const atStart = out.window + start;
    uint64_t q = static_cast<uint64_t>(out.pos - start - 1);
    const uint8_t *p = in.p;
    auto pos = [&] { return static_cast<int64_t>(q) + start + 1; };
    // A match closer than 16 bytes: in 8-byte steps where the distance allows, each reading
    // only bytes already final, else byte by byte; at most 18 bytes either way.
    auto shortMatch = [&](uint64_t back, uint64_t length) {
        uint8_t *to = atStart + q + 1;
        const uint8_t *from = to - back - 1;
        if (back >= 7) {
            for (uint64_t k = 0; k < length; k += 8)
                std::memcpy(to + k, from + k, 8);
        } else {
            for (uint64_t k = 0; k < length; ++k)
                to[k] = from[k];
        }
        q += length;
    };

    // One group after another, for as long as the next one qualifies too: the flag byte of
    // each later group is read here, so that a run of groups costs no trip through the caller.
    for (;;) {
        if (flags == 0xFF) {
            std::memcpy(atStart + q + 1, p, 8);  // eight literals
            q += 8;
            p += 8;
        } else if (LiteralsOf[flags] >= 6) {
            // Mostly literals: up to two matches, each after the run of literals before it, and
            // the run after the last; every run is copied at once, however long.
            int tokens = 8;
            for (int matches = 8 - LiteralsOf[flags]; matches > 0; --matches) {
                const int run = std::countr_zero(~flags);
                std::memcpy(atStart + q + 1, p, 8);
                q += static_cast<uint64_t>(run);
                p += run;
                const uint64_t code = uint64_t{p[0]} << 8 | p[1];
                const uint64_t length = (code >> shift) + 3;
                const uint64_t back = (q - (code & mask)) & mask;  // the distance less one
                if (back < 15) {
                    shortMatch(back, length);
                } else {
                    std::memcpy(atStart + q + 1, atStart + q - back, 16);
                    std::memcpy(atStart + q + 17, atStart + q - back + 16, 16);
                    q += length;
                }
                p += 2;
                flags >>= run + 1;
                tokens -= run + 1;
            }
            std::memcpy(atStart + q + 1, p, 8);
            q += static_cast<uint64_t>(tokens);
            p += tokens;
        } else {
            for (int i = 0; i < 8; ++i, flags >>= 1) {
                // Both readings of the token are worked out and one is picked by mask, so that
                // the mix of literals and matches costs no mispredicted branches.
                const uint64_t literal = flags & 1;
                const uint64_t pick = 0 - literal;  // all ones for a literal
                const uint64_t code = uint64_t{p[0]} << 8 | p[1];
                const uint64_t length = (code >> shift) + 3;
                const uint64_t back = (q - (code & mask)) & mask;
                if ((literal ^ 1) & uint64_t{back < 15}) {
                    shortMatch(back, length);
                } else {
                    const auto pickPointer = static_cast<uintptr_t>(pick);
                    const uintptr_t matchFrom = reinterpret_cast<uintptr_t>(atStart + (q - back));
                    const auto *from = reinterpret_cast<const uint8_t *>((reinterpret_cast<uintptr_t>(p) & pickPointer) |
                                                                         (matchFrom & ~pickPointer));
                    std::memcpy(atStart + q + 1, from, 16);
                    std::memcpy(atStart + q + 17, from + 16, 16);
                    q += (1 & pick) | (length & ~pick);
                }
                p += 2 - literal;
            }
        }
        // The next group's flag byte and its own input and output margins.
        if (static_cast<int32_t>(p - in.p) + 1 + FastGroupInput > in.left || out.length - pos() < FastGroupOutput)
            break;
        flags = *p++;
    }
    in.Take(static_cast<int32_t>(p - in.p));
    out.pos = pos();
    out.base = start + ((out.pos - start) & ~static_cast<int64_t>(mask));
    return true;
}

}  // namespace

void LibraryReader::Unpack(int32_t packedBytes, int32_t unpackedSize)
{
    // Offsets have 16 - b bits; a larger b has no meaning, and nothing is read for it.
    if (static_cast<uint32_t>(lengthBits) > 16)
        throw FilterError(BadFileData);
    AllocateWindow(WindowSizeFor(*this, packedBytes, unpackedSize));  // what the packed bytes can fill
    windowPos = 0;
    int32_t counter = packedBytes;
    {
        Decoder out(*this, lengthBits);
        PackedInput in(*this, counter);
        const int shift = 16 - lengthBits;
        const uint32_t offsetMask = static_cast<uint32_t>(out.span - 1);
        while (counter > 0) {
            uint32_t flags = in.Next();
            if (lengthBits == 4 ? FastGroups<4>(out, in, flags, 4) : FastGroups<-1>(out, in, flags, lengthBits))
                continue;
            if (flags == 0xFF && in.left >= 8 && out.length - out.pos >= 8) {
                std::memcpy(out.window + out.pos, in.Take(8), 8);  // eight literals at once
                for (int i = 0; i < 8; ++i) {
                    ++out.pos;
                    out.EndToken();
                }
                continue;
            }
            for (uint32_t bit = 1; bit <= 0x80; bit <<= 1) {
                if (counter == 0)
                    break;  // a normal end, inside a group
                if (flags & bit) {
                    out.Literal(in.Next());
                } else {
                    uint32_t first = in.Next();
                    uint32_t code = first << 8 | in.Next();
                    int64_t source = out.base + (code & offsetMask);
                    if (source >= out.pos)
                        source -= out.span;
                    int64_t count = static_cast<int64_t>(code >> shift) + 3;
                    int64_t room = out.length - out.pos;
                    out.Match(source, std::min(count, room));
                    if (count > room)
                        throw FilterError(BadFileData);  // what fits is written, as byte by byte
                }
                out.EndToken();
            }
        }
    }
    windowLength = windowPos;  // fewer bytes than unpackedSize is no error
}
