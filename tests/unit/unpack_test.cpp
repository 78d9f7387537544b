// Packed records: the chunk table, the LZSS decoder's edge cases, the decoder against the
// plain rule (library/unpack_rule.h) on hostile streams, and round trips through our packer.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "open_reader.h"
#include "library/unpack_rule.h"

namespace {

using kw::Bytes;

constexpr uint8_t ByteAfter = 0xC7;  // the file byte right after every test stream

struct Unpacked {
    FilterError error;
    Bytes window;  // the bytes produced, also when decoding failed
    int32_t budget;
    int next;      // the file byte after decoding, -1 at the end of the file
};

// Decodes one stream placed alone in a file with ByteAfter behind it, then reads one more byte,
// which shows where the decoder stopped. A budget of -1 sets no limit.
Unpacked RunUnpack(const Bytes &stream, int lengthBits, int32_t packedBytes, int32_t unpackedSize, int32_t budget = -1)
{
    Bytes file = stream;
    file.push_back(ByteAfter);
    OpenReader o(file);
    o.r.lengthBits = lengthBits;
    o.r.budget = budget;
    Unpacked u{};
    u.error = ErrorOf([&] { o.r.Unpack(packedBytes, unpackedSize); });
    // Output is taken up to windowPos, the bytes written so far, so a failed run still shows its
    // partial result. When the window was not allocated the result stays empty.
    if (o.r.window)
        u.window.assign(o.r.window, o.r.window + o.r.windowPos);
    u.budget = o.r.budget;
    // Lifts the limit after its value is saved; otherwise a budget used up by Unpack would refuse
    // the read below and look like the end of the file.
    o.r.budget = -1;
    u.next = ErrorOf([&] { u.next = o.r.ReadU8(); }) ? -1 : u.next;
    return u;
}

Bytes Text(const char *s) { return Bytes(s, s + std::strlen(s)); }

struct EdgeCase {
    const char *what;
    Bytes stream;
    int lengthBits;
    int32_t packedBytes, unpackedSize;
    FilterError error;
    Bytes window;
    int next;  // file byte after decoding
};

TEST(Unpack, EdgeCases)
{
    const Bytes letters = {0xFF, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};
    // Flag bits are used from the lowest up, 1 for a literal: 0x03 means a, b, then a match. With
    // lengthBits 4, 0x4F 0xEE splits into length 4 + 3 = 7 and offset 0xFEE, which names the first
    // output byte, so the match copies seven bytes from there, reading bytes it has just written.
    const Bytes repeat = {0x03, 0x61, 0x62, 0x4F, 0xEE};
    // packedBytes counts flag bytes too: 8 of the 9 bytes of letters give seven letters and leave
    // 0x48 unread. Running out of packed bytes between tokens is a normal end, but between the two
    // bytes of a match it is BadFileData. Output that does not fit fails after filling the window,
    // as with size 5, which keeps ababa.
    const EdgeCase cases[] = {
        {"eight literals", letters, 4, 9, 8, 0, Text("ABCDEFGH"), ByteAfter},
        {"one byte too many", letters, 4, 9, 7, BadFileData, Text("ABCDEFG"), ByteAfter},
        {"count ends before the eighth literal", letters, 4, 8, 8, 0, Text("ABCDEFG"), 0x48},
        {"overlapping match", repeat, 4, 5, 20, 0, Text("ababababa"), ByteAfter},
        {"match past the output's end", repeat, 4, 5, 5, BadFileData, Text("ababa"), ByteAfter},
        {"match before the first byte", {0x00, 0x00, 0x00}, 4, 3, 10, 0, Bytes(3, 0), ByteAfter},
        {"count ends inside a group", {0x01, 0x5A, 0x99}, 4, 2, 10, 0, {0x5A}, 0x99},
        {"second match byte missing", {0x00, 0x12}, 4, 2, 10, BadFileData, {}, ByteAfter},
        {"count ends before the file", {0xFF, 0x41, 0x42, 0x43, 0x44, 0x45}, 4, 4, 10, 0, Text("ABC"), 0x44},
        {"not yet written source reads 0", {0x00, 0x0F, 0xFA}, 4, 3, 3, 0, Bytes(3, 0), ByteAfter},
        {"source beyond the window reads 0", {0x00, 0x00, 0x00}, 16, 3, 3, 0, Bytes(3, 0), ByteAfter},
        {"lengthBits 17 reads nothing", letters, 17, 9, 8, BadFileData, {}, 0xFF},
        {"no window for the output", letters, 4, 9, 0, BadFileData, {}, 0x42},
        {"negative window size", letters, 4, 9, -1, OutOfMemory, {}, 0xFF},
        {"no packed bytes", letters, 4, 0, 8, 0, {}, 0xFF},
        {"negative packed bytes", letters, 4, -5, 8, 0, {}, 0xFF},
        {"stream past the end of the file", letters, 4, 12, 20, BadFileData, Text("ABCDEFGH"), -1},
        {"lengthBits 0: every match is 3 long", {0x00, 0xFF, 0xEE}, 0, 3, 3, 0, Bytes(3, 0), ByteAfter},
    };
    for (const EdgeCase &c : cases) {
        Unpacked u = RunUnpack(c.stream, c.lengthBits, c.packedBytes, c.unpackedSize);
        EXPECT_EQ(u.error, c.error) << c.what;
        EXPECT_EQ(u.window, c.window) << c.what;
        EXPECT_EQ(u.next, c.next) << c.what;
    }
}

TEST(Unpack, PackedBytesCountAgainstTheBudget)
{
    const Bytes letters = {0xFF, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};
    Unpacked ok = RunUnpack(letters, 4, 9, 8, 12);
    EXPECT_EQ(ok.error, 0);
    EXPECT_EQ(ok.budget, 3);
    // Five bytes pay for the flag byte and A to D; E is refused before it is read.
    Unpacked over = RunUnpack(letters, 4, 9, 8, 5);
    EXPECT_EQ(over.error, BadFileData);
    EXPECT_EQ(over.window, Text("ABCD"));
    EXPECT_EQ(over.budget, 0);
    EXPECT_EQ(over.next, 0x45) << "the refused byte stays in the file";
}

TEST(Unpack, ResultLengthAndWindowReads)
{
    Bytes file = {0x03, 0x61, 0x62, 0x4F, 0xEE, 0x55};
    OpenReader o(file);
    o.r.lengthBits = 4;
    o.r.Unpack(5, 100);
    EXPECT_EQ(o.r.windowLength, 9) << "the bytes produced, not the size allocated";
    EXPECT_EQ(o.r.readingWindow, 0);
    // Unpack leaves the reader on the file; reads come from the window only after this call. Once
    // its 9 bytes are used up, the next read goes on in the file, at the 0x55 behind the packed
    // data.
    o.r.BeginWindowReads();
    uint8_t buf[9];
    o.r.ReadBytes(buf, 9);
    EXPECT_EQ(o.r.ReadU8(), 0x55);
}

TEST(Unpack, ChunkTable)
{
    // An entry is 8 bytes and only its first number is summed: 5 + 3 = 8, with 99 and -1 ignored.
    // The 16 bytes read come off the budget, 100 to 84.
    Bytes table = kw::EncodeChunkTable({{5, 99}, {3, -1}});
    table.push_back(ByteAfter);
    OpenReader o(table);
    o.r.budget = 100;
    EXPECT_EQ(o.r.SumChunkSizes(16), 8);
    EXPECT_EQ(o.r.budget, 84);
    // Zero and sizes that are no multiple of 8 are refused before reading, which ByteAfter shows:
    // it is still the next byte.
    for (uint16_t bad : {0, 4, 7, 12, 20}) {
        o.r.Seek(16, FromStart);
        EXPECT_EQ(ErrorOf([&] { o.r.SumChunkSizes(bad); }), BadFileData) << bad;
        EXPECT_EQ(o.r.ReadU8(), ByteAfter) << "nothing read for " << bad;
    }
}

TEST(Unpack, ChunkSizesWrap)
{
    // INT32_MAX + 2 - 1 is 2^31, one past the range, and must wrap to INT32_MIN instead of
    // failing.
    OpenReader o(kw::EncodeChunkTable({{INT32_MAX, 0}, {2, 0}, {-1, 0}}));
    EXPECT_EQ(o.r.SumChunkSizes(24), INT32_MIN);
}

// The base moves on by one span after the token that makes the output 4114 bytes or more
// long; a match of offset 0 then names 4114, or 18 while 4114 is not yet written.
TEST(Unpack, BaseMovesOneSpan)
{
    // Bytes 18 and 4114 are 4096 apart, so i * 13 alone gives both the same low byte. Adding i /
    // 256 makes them 234 and 250, and the test can tell which one was copied.
    auto literal = [](int i) { return static_cast<uint8_t>(i * 13 + i / 256); };
    for (int produced : {4113, 4114, 4115, 4200}) {
        std::vector<kw::Token> tokens;
        for (int i = 0; i < produced; ++i)
            tokens.push_back(kw::Literal(literal(i)));
        tokens.push_back(kw::Match(4, 3, 0));
        Bytes stream = kw::EncodeTokens(tokens);
        Unpacked u = RunUnpack(stream, 4, static_cast<int32_t>(stream.size()), produced + 3);
        ASSERT_EQ(u.error, 0);
        ASSERT_EQ(u.window.size(), static_cast<size_t>(produced + 3));
        // At 4114 the base has moved, but position 4114 is the one about to be written, so the
        // match falls back to 18. From 4115 on it is there to copy.
        int source = produced < 4114 ? 18 : produced == 4114 ? 18 : 4114;
        for (int i = 0; i < 3; ++i) {
            // An overlapping source repeats the bytes just written.
            uint8_t want = source + i < produced ? literal(source + i) : u.window[source + i];
            EXPECT_EQ(u.window[produced + i], want) << produced << " " << i;
        }
    }
}

TEST(Unpack, MatchesTheByteByByteRuleOnHostileStreams)
{
    std::mt19937 rng(2024);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 3000; ++round) {
        int b = pick(0, 18);
        Bytes stream(static_cast<size_t>(pick(0, round % 10 == 0 ? 40000 : 300)));
        int flagBias = pick(0, 2);  // mostly matches, mixed, mostly literals
        for (size_t i = 0; i < stream.size(); ++i)
            stream[i] = static_cast<uint8_t>(i % 17 == 0 && flagBias != 1 ? (flagBias ? 0xF7 : 0x08) : pick(0, 255));
        // Up to 3 off the real length, so the count may stop inside a token or run past the end of
        // the file.
        int32_t packed = static_cast<int32_t>(stream.size()) + pick(-3, 3);
        int32_t unpacked = pick(0, 3) == 0 ? pick(0, 40) : pick(0, 400000);
        int32_t budget = pick(0, 2) == 0 ? pick(-2, static_cast<int32_t>(stream.size()) + 2) : -1;
        Bytes file = stream;
        file.push_back(ByteAfter);
        OpenReader fast(file), slow(file);
        for (LibraryReader *r : {&fast.r, &slow.r}) {
            r->lengthBits = b;
            r->budget = budget;
        }
        FilterError e1 = ErrorOf([&] { fast.r.Unpack(packed, unpacked); });
        FilterError e2 = ErrorOf([&] { UnpackByRule(slow.r, packed, unpacked); });
        ASSERT_EQ(e1, e2) << "round " << round;
        ASSERT_EQ(fast.r.windowPos, slow.r.windowPos) << "round " << round;
        if (e1 == 0) {  // after a failure it is only the allocation, which may be smaller
            ASSERT_EQ(fast.r.windowLength, slow.r.windowLength) << "round " << round;
        }
        ASSERT_EQ(fast.r.budget, slow.r.budget) << "round " << round;
        if (fast.r.window) {
            ASSERT_EQ(0, std::memcmp(fast.r.window, slow.r.window, static_cast<size_t>(fast.r.windowPos))) << "round " << round;
        }
        // Both readers get an unlimited budget for one more read. A read that fails leaves its -1,
        // so two readers at the end of the file also agree.
        fast.r.budget = slow.r.budget = -1;
        int n1 = -1, n2 = -1;
        ErrorOf([&] { n1 = fast.r.ReadU8(); });
        ErrorOf([&] { n2 = slow.r.ReadU8(); });
        ASSERT_EQ(n1, n2) << "round " << round << ": file positions differ";
    }
}

// A packed record read as the renderer reads it: header, chunk table, packed data, then the
// window and the stored bytes that follow it.
Bytes ReadPackedRecord(const kw::Record &record, const Bytes &continuation)
{
    kw::Library lib("KQA", "L");
    lib.Add("g", record.Build());
    OpenReader o(lib.Build());
    LibraryReader &r = o.r;
    EnterRecord(r, lib.RecordOffset(0));
    EXPECT_EQ(r.readingWindow, 1);
    Bytes out(static_cast<size_t>(r.windowLength));
    r.ReadBytes(out.data(), r.windowLength);
    // With the window used up, the budget is exactly the stored bytes still to come: the unpacked
    // bytes were not charged to it, and reading on continues in the file.
    EXPECT_EQ(r.budget, static_cast<int32_t>(continuation.size()));
    Bytes rest(continuation.size());
    r.ReadBytes(rest.data(), static_cast<int32_t>(rest.size()));
    EXPECT_EQ(rest, continuation);
    EXPECT_EQ(r.budget, 0);
    return out;
}

struct Input {
    const char *what;
    Bytes bytes;
};

std::vector<Input> RoundTripInputs()
{
    std::mt19937 rng(99);
    auto random = [&](size_t n, int alphabet) {
        Bytes b(n);
        for (uint8_t &c : b)
            c = static_cast<uint8_t>(rng() % alphabet);
        return b;
    };
    // 31 is odd, so the bytes within a period of up to 256 all differ, and the nearest repeat lies
    // one whole period back.
    auto periodic = [](size_t n, size_t period) {
        Bytes b(n);
        for (size_t i = 0; i < n; ++i)
            b[i] = static_cast<uint8_t>(i % period * 31 + 1);
        return b;
    };
    Bytes zeroLed(30000, 0);
    Bytes tail = random(20000, 3);
    std::copy(tail.begin(), tail.end(), zeroLed.begin() + 10000);
    Bytes ops;
    {
        kw::Ops o;
        for (int i = 0; i < 800; ++i)
            o.PenColor(static_cast<uint8_t>(i), 0, 0).Polygon(0x0B, {{i % 50, 3}, {i % 50 + 4, 9}, {2, i % 7}, {i % 50, 3}});
        ops = o.End().bytes;
    }
    return {
        {"one byte", {0x42}},
        {"random bytes", random(70000, 256)},
        {"few symbols", random(70000, 2)},
        {"zeros", Bytes(70000, 0)},
        {"one byte repeated", Bytes(70000, 0x61)},
        {"period 2", periodic(20000, 2)},
        {"period 11", periodic(20000, 11)},  // matches 8 to 15 bytes back
        {"period 40", periodic(70000, 40)},
        {"period 5000", periodic(30000, 5000)},
        {"zeros then data", zeroLed},
        {"operation stream", ops},
    };
}

TEST(Unpack, RoundTripsOurPacker)
{
    const Bytes continuation = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const Input &in : RoundTripInputs())
        for (int b = 0; b <= 16; ++b) {
            kw::Record record;
            record.header.lengthBits = static_cast<uint8_t>(b);
            record.ops = in.bytes;
            record.packed = true;
            record.chunks = 1 + b % 3;
            record.continuation = continuation;
            Bytes out;
            FilterError e = ErrorOf([&] { out = ReadPackedRecord(record, continuation); });
            ASSERT_EQ(e, 0) << in.what << ", lengthBits " << b;
            ASSERT_EQ(out == in.bytes, true) << in.what << ", lengthBits " << b;
        }
}

TEST(Unpack, OurPackerFindsMatches)
{
    Bytes periodic(50000);
    for (size_t i = 0; i < periodic.size(); ++i)
        periodic[i] = static_cast<uint8_t>(i % 40 * 7);
    // A match costs 2 bytes and a flag bit, 2.125 in all. At b = 2 it covers up to 3 + 3 = 6
    // bytes, about 0.35 a byte and under the half; at b = 1 only 4, about 0.53.
    for (int b = 2; b <= 10; ++b)  // below 2 a match of at most 4 bytes costs 2
        EXPECT_LT(kw::Pack(periodic, b).size(), periodic.size() / 2) << "lengthBits " << b;
    // At lengthBits 4 a match covers up to 18 bytes, so zeros can shrink to about 2.125 / 18, or 1
    // in 8.5, below the limit of 1 in 7.
    EXPECT_LT(kw::Pack(Bytes(50000, 0), 4).size(), 50000u / 7) << "runs of zeros from before the start";
}

}  // namespace
