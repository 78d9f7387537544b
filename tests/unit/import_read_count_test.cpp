// A whole import through ImportGR reads its library in a few large system reads: at most two
// and one more for every 64 KiB of header, directory and record, never one per byte.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "platform/file_stats.h"

namespace {

// 2,000 small graphics and then one of about 1 MiB, plain or packed.
kw::Library ManyThenLarge(bool packed)
{
    kw::Library lib("KQA", "Counted");
    kw::Ops small;
    small.Rectangle(StyleBrush | StylePen, 1, 1, 30, 20).End();
    for (int i = 0; i < 2000; ++i)
        lib.Add("small " + std::to_string(i), kw::PlainRecord(small.bytes));
    kw::Ops large;
    for (int i = 0; large.bytes.size() < (1u << 20); ++i)
        large.PenColor(static_cast<uint8_t>(i), 7, 9)
            .Polygon(0x0B, {{i % 60, 4}, {i % 60 + 5, 11}, {3, i % 9}, {i % 60, 4}});
    large.End();
    lib.Add("large", packed ? kw::PackedRecord(large.bytes) : kw::PlainRecord(large.bytes));
    return lib;
}

TEST(ImportReadCount, AFewReadsPer64KiBOfTheDirectoryAndTheRecord)
{
    for (bool packed : {false, true}) {
        const kw::Library lib = ManyThenLarge(packed);
        const kw::Bytes bytes = lib.Build();
        kw::TempFile file(bytes);
        HostBlock block;
        block.SetPath(file.Path());
        block.SetMode(ModeQuery);
        block.SetIndex(2000);

        PictureInfo picture = UntouchedPicture();
        const uint64_t before = PlatformReadCalls();
        ASSERT_EQ(block.Import(picture), 0);
        const uint64_t calls = PlatformReadCalls() - before;
        TakeMetafile(picture);

        // The graphic is the last one: the import reads the whole file.
        EXPECT_GE(calls, 1u);
        EXPECT_LE(calls, 2 + bytes.size() / 65536) << (packed ? "packed" : "plain") << ", " << bytes.size() << " bytes";
    }
}

}  // namespace
