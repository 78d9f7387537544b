// The read-ahead buffer: listing a library and reading a 1 MiB record, plain or packed, cost a
// handful of system reads although the reader asks for a few bytes at a time.
#include <gtest/gtest.h>

#include "open_reader.h"
#include "platform/file_stats.h"
#include "platform/listbox.h"

namespace {

using kw::Bytes;

constexpr size_t kMiB = 1024 * 1024;

Bytes OperationStream(size_t atLeast)
{
    kw::Ops ops;
    for (int i = 0; ops.bytes.size() < atLeast; ++i)
        ops.PenColor(static_cast<uint8_t>(i), 7, 9)
            .Polygon(0x0B, {{i % 60, 4}, {i % 60 + 5, 11}, {3, i % 9}, {i % 60, 4}});
    return ops.End().bytes;
}

kw::Library Library(const Bytes &ops)
{
    kw::Library lib("KQA", "Counted");
    for (int i = 0; i < 40; ++i)
        lib.Add("small " + std::to_string(i), kw::PlainRecord(Bytes(200, 0)));
    lib.Add("plain", kw::PlainRecord(ops));
    lib.Add("packed", kw::PackedRecord(ops));
    return lib;
}

// Reads a record's header and then its operation bytes one at a time, as the renderer does.
void ReadRecord(LibraryReader &r, int32_t offset)
{
    r.Seek(offset, FromStart);
    r.budget = r.ReadS32();
    int32_t unpackedSize = r.ReadS32();
    r.lengthBits = r.ReadU8();
    r.ReadU8();
    r.ReadU16();
    r.ReadU16();
    r.Seek(2, FromCurrent);
    uint16_t tableBytes = r.ReadU16();
    r.Seek(6, FromCurrent);
    if (tableBytes) {
        r.Unpack(r.SumChunkSizes(tableBytes), unpackedSize);
        r.BeginWindowReads();
    }
    while (r.budget > 7)
        r.ReadU8();
}

TEST(ReadCount, ListingAndA1MiBRecord)
{
    const Bytes ops = OperationStream(kMiB);
    kw::Library lib = Library(ops);
    OpenReader o(lib.Build());

    uint64_t start = PlatformReadCalls();
    HWND box = PlatformCreateListBox();
    o.r.FillGraphicList(box);
    DestroyWindow(box);
    uint64_t listing = PlatformReadCalls() - start;

    start = PlatformReadCalls();
    ReadRecord(o.r, lib.RecordOffset(40));
    uint64_t plain = PlatformReadCalls() - start;

    start = PlatformReadCalls();
    ReadRecord(o.r, lib.RecordOffset(41));
    uint64_t packed = PlatformReadCalls() - start;

    std::printf("system reads: listing %llu, 1 MiB plain record %llu, packed record (%zu packed bytes) %llu\n",
                static_cast<unsigned long long>(listing), static_cast<unsigned long long>(plain),
                lib.entries[41].record.size(), static_cast<unsigned long long>(packed));
    EXPECT_LE(listing, 1u);
    EXPECT_LE(plain, 6u);
    EXPECT_LE(packed, 6u);
}

}  // namespace
