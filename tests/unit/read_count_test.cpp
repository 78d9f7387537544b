// The read-ahead buffer: listing a library and reading a 1 MiB record, plain or packed, cost a
// handful of system reads although the reader asks for a few bytes at a time.
#include <gtest/gtest.h>

#include "open_reader.h"
#include "platform/kernel/file_stats.h"
#include "platform/user/listbox.h"

namespace {

using kw::Bytes;

constexpr size_t MiB = 1024 * 1024;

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

// What one import reads: the library header, then the record's header and its operation
// bytes one at a time, as the renderer does. Returns the system reads it took.
uint64_t ReadsOfRecord(const kw::Library &lib, size_t index)
{
    OpenReader o(lib.Build());
    uint64_t start = PlatformReadCalls();
    o.r.ReadHeader();
    EnterRecord(o.r, lib.RecordOffset(index));
    while (o.r.budget > 7)
        o.r.ReadU8();
    return PlatformReadCalls() - start;
}

TEST(ReadCount, ListingAndA1MiBRecord)
{
    const kw::Library lib = Library(OperationStream(MiB));
    uint64_t listing = 0;
    {
        OpenReader o(lib.Build());
        uint64_t start = PlatformReadCalls();
        HWND box = PlatformCreateListBox();
        o.r.FillGraphicList(box);
        DestroyWindow(box);
        listing = PlatformReadCalls() - start;
    }
    uint64_t plain = ReadsOfRecord(lib, 40), packed = ReadsOfRecord(lib, 41);
    std::printf("system reads: listing %llu, 1 MiB plain record %llu, 1 MiB packed into %zu bytes %llu\n",
                static_cast<unsigned long long>(listing), static_cast<unsigned long long>(plain),
                lib.entries[41].record.size(), static_cast<unsigned long long>(packed));
    EXPECT_LE(listing, 1u);
    EXPECT_LE(plain, 6u);
    EXPECT_LE(packed, 4u);
}

}  // namespace
