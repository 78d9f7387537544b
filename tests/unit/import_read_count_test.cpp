// A whole import through ImportGR reads its library in a few large system reads: at most two
// and one more for every 64 KiB of header, directory and record, never one per byte.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "platform/kernel/file_stats.h"
#include "read_count_library.h"

namespace {

TEST(ImportReadCount, AFewReadsPer64KiBOfTheDirectoryAndTheRecord)
{
    for (bool packed : {false, true}) {
        const kw::Library lib = kw::ManySmallThenOneLarge(packed);
        const kw::Bytes bytes = lib.Build();
        kw::TempFile file(bytes);
        HostBlock block;
        block.SetPath(file.Path());
        block.SetMode(ModeQuery);
        block.SetIndex(kw::SmallGraphics);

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
