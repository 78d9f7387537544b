// A whole conversion reads its library about once: one listing pass, then each worker draws the
// records it is given from the reader it keeps open, its fills no longer than the record. At
// most 1.1 × the file and one read-ahead buffer a worker, however many graphics there are; and
// every picture has the bytes of the import by index.
#include <gtest/gtest.h>

#include <atomic>

#include "job_pool.h"
#include "listing.h"
#include "picture.h"
#include "platform/kernel/file_stats.h"
#include "read_count_library.h"

namespace {

constexpr uint64_t ReadAheadBytes = 256 * 1024;

// 6,000 graphics of some 400 bytes: a buffer filled in full at each record would read the
// file about once a worker.
kw::Library ManyMiddling()
{
    kw::Library lib("KQA", "Middling");
    for (int i = 0; i < 6000; ++i) {
        kw::Ops ops;
        for (int s = 0; s < 8; ++s)
            ops.PenColor(static_cast<uint8_t>(i), 7, 9)
                .Polygon(0x0B, {{i % 60, 4}, {s + 5, 11}, {3, i % 9}, {s, 30}, {20, i % 40}, {i % 60, 4}});
        lib.Add("graphic " + std::to_string(i), i % 2 ? kw::PackedRecord(ops.End().bytes) : kw::PlainRecord(ops.End().bytes));
    }
    return lib;
}

TEST(ConvertReadCount, LibraryReadAboutOnceWhateverTheWorkers)
{
    const kw::Library libraries[] = {kw::ManySmallThenOneLarge(false), kw::ManySmallThenOneLarge(true), ManyMiddling()};
    for (const kw::Library &lib : libraries) {
        const kw::Bytes bytes = lib.Build();
        kw::TempFile file(bytes);
        for (int workers : {1, 4}) {
            const uint64_t before = PlatformReadBytes();
            bool opened = false;
            const Listing listing = ReadLibraryListing(file.Path(), opened, DefaultCodePage);
            std::vector<int32_t> offsets;
            for (const ListedGraphic &g : listing.graphics)
                offsets.push_back(g.offset);
            const std::vector<int64_t> ends = RecordEnds(offsets, static_cast<int64_t>(bytes.size()));
            std::vector<ImportedPicture> pictures(offsets.size());
            std::atomic<int> failed{0};
            {
                std::vector<PictureReader> readers(static_cast<size_t>(workers));
                RunJobs(
                    static_cast<int32_t>(offsets.size()), workers,
                    [&](int32_t i, int worker) {
                        try {
                            pictures[i] = ImportPictureAt(readers[static_cast<size_t>(worker)], file.Path(),
                                                          offsets[i], ends[i]);
                        } catch (FilterError) {
                            ++failed;
                        }
                    },
                    [](int32_t) {});
            }
            const uint64_t read = PlatformReadBytes() - before;
            const std::string kind = std::to_string(offsets.size()) + " graphics";
            std::printf("%s, %d workers: %llu bytes read of a %zu-byte library\n", kind.c_str(), workers,
                        static_cast<unsigned long long>(read), bytes.size());
            ASSERT_EQ(failed, 0);
            EXPECT_LE(read, bytes.size() * 11 / 10 + workers * ReadAheadBytes) << kind << ", " << workers;
            for (size_t i : {size_t{0}, offsets.size() / 2 + 1, offsets.size() - 1})
                EXPECT_EQ(pictures[i].metafileBits, ImportPicture(file.Path(), static_cast<int32_t>(i), nullptr).metafileBits)
                    << kind << ", graphic " << i;
        }
    }
}

// A record whose directory size is too small for it still draws whole: the fills stop at the
// end given, the reads after it go on in the file.
TEST(ConvertReadCount, RecordLongerThanItsEndStillDraws)
{
    const kw::Bytes bytes = kw::ManySmallThenOneLarge(false).Build();
    kw::TempFile file(bytes);
    bool opened = false;
    const Listing listing = ReadLibraryListing(file.Path(), opened, DefaultCodePage);
    const int32_t large = listing.graphics[kw::SmallGraphics].offset;
    PictureReader reader;
    EXPECT_EQ(ImportPictureAt(reader, file.Path(), large, large + 20).metafileBits,
              ImportPicture(file.Path(), kw::SmallGraphics, nullptr).metafileBits);
    // and the next record from the same reader is unaffected by the last
    EXPECT_EQ(ImportPictureAt(reader, file.Path(), listing.graphics[3].offset, listing.graphics[4].offset).metafileBits,
              ImportPicture(file.Path(), 3, nullptr).metafileBits);
}

}  // namespace
