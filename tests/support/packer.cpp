// The LZSS packer. It mirrors the decoder's view exactly: one linear output, sources named by
// an offset from a sliding base, and zeros at every position before the first output byte.
//
// For each output position the packer looks for the longest earlier run that the decoder can
// reach with one offset, and writes a match when it is at least 3 bytes long, else a literal.
// Candidates come from hash chains over the input extended by a zero prefix; when the span is
// small, all of its offsets are simply tried.
#include <algorithm>
#include <stdexcept>

#include "writer.h"

namespace kw {

namespace {

constexpr int HashBits = 16;
constexpr int ChainSteps = 256;  // candidates tried per position
constexpr int64_t TrySpanDirectly = 64;

struct Packer {
    int bits;          // lengthBits
    int64_t span;      // S = 2^(16 - bits)
    int64_t maxLength; // 2^bits + 2
    int64_t base;      // the decoder's base, kept in step with it
    int64_t prefix;    // zero bytes in front of the input in `ext`
    Bytes ext;         // zero prefix + input
    std::vector<int32_t> head, prev;  // hash chains over `ext` positions, -1 = none
    int64_t hashed = 0;               // ext positions inserted so far

    int64_t n() const { return static_cast<int64_t>(ext.size()) - prefix; }
    uint8_t At(int64_t pos) const { return ext[static_cast<size_t>(pos + prefix)]; }

    static uint32_t Hash(const uint8_t *p)
    {
        uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        return (v * 2654435761u) >> (32 - HashBits);
    }

    void InsertUpTo(int64_t extPos)
    {
        for (; hashed < extPos && hashed + 3 <= static_cast<int64_t>(ext.size()); ++hashed) {
            uint32_t h = Hash(&ext[static_cast<size_t>(hashed)]);
            prev[static_cast<size_t>(hashed)] = head[h];
            head[h] = static_cast<int32_t>(hashed);
        }
    }

    // The source the decoder computes for `offset` at output position `pos`.
    int64_t SourceOf(int64_t offset, int64_t pos) const
    {
        int64_t source = base + offset;
        return source >= pos ? source - span : source;
    }

    int64_t OffsetFor(int64_t source) const { return ((source - base) % span + span) % span; }

    int64_t MatchLength(int64_t source, int64_t pos, int64_t limit) const
    {
        int64_t len = 0;
        while (len < limit && At(source + len) == At(pos + len))
            ++len;
        return len;
    }

    // Longest reachable match at `pos`: returns its length (0 when none) and sets `offset`.
    int64_t Find(int64_t pos, int64_t &offset)
    {
        int64_t limit = std::min(maxLength, n() - pos);
        if (limit < 3)
            return 0;
        int64_t best = 0;
        auto consider = [&](int64_t source, int64_t off) {
            // Sources before the zero prefix are zeros too, but the prefix is a full span
            // long, so every reachable source lies inside `ext`.
            if (source >= pos || source < -prefix)
                return;
            int64_t len = MatchLength(source, pos, limit);
            if (len > best) {
                best = len;
                offset = off;
            }
        };
        if (span <= TrySpanDirectly) {
            for (int64_t off = 0; off < span && best < limit; ++off)
                consider(SourceOf(off, pos), off);
            return best >= 3 ? best : 0;
        }
        InsertUpTo(pos + prefix);
        int64_t oldest = std::min(base, pos) - span;
        int32_t cand = head[Hash(&ext[static_cast<size_t>(pos + prefix)])];
        for (int steps = 0; cand >= 0 && steps < ChainSteps && best < limit; ++steps) {
            int64_t source = cand - prefix;
            if (source < oldest)
                break;
            int64_t off = OffsetFor(source);
            if (SourceOf(off, pos) == source)
                consider(source, off);
            cand = prev[static_cast<size_t>(cand)];
        }
        return best >= 3 ? best : 0;
    }
};

}  // namespace

Bytes Pack(const Bytes &input, int lengthBits)
{
    if (lengthBits < 0 || lengthBits > 16)
        throw std::invalid_argument("lengthBits must be 0 to 16");
    Packer p;
    p.bits = lengthBits;
    p.span = int64_t{1} << (16 - lengthBits);
    p.maxLength = (int64_t{1} << lengthBits) + 2;
    p.base = p.maxLength;
    p.prefix = p.span;
    p.ext.assign(static_cast<size_t>(p.prefix), 0);
    p.ext.insert(p.ext.end(), input.begin(), input.end());
    if (p.span > TrySpanDirectly) {
        p.head.assign(size_t{1} << HashBits, -1);
        p.prev.assign(p.ext.size(), -1);
    }

    Bytes out;
    size_t flagAt = 0;
    int bit = 8;
    int64_t pos = 0;
    while (pos < p.n()) {
        if (bit == 8) {
            flagAt = out.size();
            out.push_back(0);
            bit = 0;
        }
        int64_t offset = 0;
        int64_t len = p.Find(pos, offset);
        if (len == 0) {
            out[flagAt] |= static_cast<uint8_t>(1u << bit);
            out.push_back(p.At(pos));
            len = 1;
        } else {
            uint32_t code = static_cast<uint32_t>(((len - 3) << (16 - lengthBits)) | offset);
            out.push_back(static_cast<uint8_t>(code >> 8));
            out.push_back(static_cast<uint8_t>(code));
        }
        ++bit;
        pos += len;
        if (pos > p.base + p.span - 1)
            p.base += p.span;
    }
    return out;
}

Token Match(int lengthBits, int length, int offset)
{
    uint32_t code = (static_cast<uint32_t>(length - 3) << (16 - lengthBits)) | static_cast<uint32_t>(offset);
    return Token{false, static_cast<uint16_t>(code)};
}

Bytes EncodeTokens(const std::vector<Token> &tokens)
{
    Bytes out;
    size_t flagAt = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i % 8 == 0) {
            flagAt = out.size();
            out.push_back(0);
        }
        if (tokens[i].literal) {
            out[flagAt] |= static_cast<uint8_t>(1u << (i % 8));
            out.push_back(static_cast<uint8_t>(tokens[i].value));
        } else {
            out.push_back(static_cast<uint8_t>(tokens[i].value >> 8));
            out.push_back(static_cast<uint8_t>(tokens[i].value));
        }
    }
    return out;
}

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
