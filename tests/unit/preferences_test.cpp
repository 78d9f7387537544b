// GetFilterPreferences without the picker: the shape code, the query pass, and the errors it
// leaves pending or drops.
#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

// Runs one preferences pass over the block and reads the block back. The pass is expected to
// return 0 even for a file it cannot read, so a failure shows only in the pendingError of the
// returned block. State stays in the block between calls: a second call on the same block sees
// what the first one left, and a test that wants no history makes a new HostBlock.
PreferenceBlock QueryPass(HostBlock &block, const std::string &path, uint16_t mode, int16_t index)
{
    block.SetPath(path);
    block.SetMode(mode);
    block.SetIndex(index);
    EXPECT_EQ(block.Preferences(), 0);
    return block.Read();
}

TEST(Preferences, ShapeCodeByKind)
{
    // The tag is compared with its case: "KQA" gives 1 while "KQa" falls to 0, the same as a tag
    // that is wholly unknown.
    const struct {
        const char *tag;
        uint16_t shapeCode;
    } rows[] = {{"KQA", 1}, {"KQB", 3}, {"KQC", 2}, {"KQa", 0}, {"XYZ", 0}};
    for (const auto &row : rows) {
        kw::TempFile file(FiveGraphics(row.tag).Build());
        HostBlock block;
        const PreferenceBlock b = QueryPass(block, file.Path(), ModeQuery, 2);
        EXPECT_EQ(b.shapeCode, row.shapeCode) << row.tag;
        EXPECT_EQ(b.graphicCount, row.shapeCode ? 5 : 1) << row.tag;  // an unknown kind reports nothing
        // Expected on every row, so the module handle is written even when the kind is not
        // recognised.
        EXPECT_EQ(b.instance, HandleBits(PlatformFilterModule()));
    }
}

TEST(Preferences, QueryReportsCountAndTheListedNameOnly)
{
    kw::TempFile file(FiveGraphics().Build());
    // Five graphics make 0 to 4 the valid indexes. One past the end (5) and -1 both keep the old
    // name, yet the count is still reported and no error is left pending.
    const struct {
        int16_t index;
        const char *name;  // what graphicName holds afterwards
    } rows[] = {{2, "Graphic 2"}, {0, "Graphic 0"}, {4, "Graphic 4"}, {5, "earlier"}, {-1, "earlier"}};
    for (const auto &row : rows) {
        HostBlock block;
        // Seeded with text so that a name left alone can be told from one overwritten with an
        // empty string.
        block.Edit([](PreferenceBlock &b) { std::strcpy(b.graphicName, "earlier"); });
        const PreferenceBlock b = QueryPass(block, file.Path(), ModeQuery, row.index);
        EXPECT_EQ(b.graphicCount, 5) << row.index;
        EXPECT_STREQ(b.graphicName, row.name) << row.index;
        EXPECT_EQ(b.graphicIndex, row.index);
        EXPECT_EQ(b.pendingError, 0);
    }
}

TEST(Preferences, FullWidthNameGetsItsNul)
{
    kw::Library lib = FiveGraphics();
    lib.entries[1].name = std::string(32, 'N');
    kw::TempFile file(lib.Build());
    HostBlock block;
    // With every byte an 'x', a missing NUL at index 32 would let the string run on and fail the
    // comparison below.
    block.Edit([](PreferenceBlock &b) { std::memset(b.graphicName, 'x', sizeof b.graphicName); });
    const PreferenceBlock b = QueryPass(block, file.Path(), ModeQuery, 1);
    EXPECT_EQ(std::string(b.graphicName), std::string(32, 'N'));
    EXPECT_EQ(b.graphicName[33], 'x');  // 33 bytes written, no more
}

TEST(Preferences, OtherModesOnlySetTheShapeCode)
{
    kw::TempFile file(FiveGraphics("KQB").Build());
    // Index 2 names a listed graphic, so the empty name and the count of 1 come from the mode and
    // not from the index.
    for (uint16_t mode : {0, 3, 0xFFFF}) {
        HostBlock block;
        const PreferenceBlock b = QueryPass(block, file.Path(), mode, 2);
        EXPECT_EQ(b.shapeCode, 3);
        EXPECT_EQ(b.graphicCount, 1);
        EXPECT_EQ(b.graphicIndex, 2);
        EXPECT_EQ(b.graphicName[0], '\0');
        EXPECT_EQ(b.pendingError, 0);
    }
}

// Without a library read before, the error is dropped; after one, it waits for the import.
TEST(Preferences, ErrorsPendOnlyAfterAKnownLibrary)
{
    kw::TempFile good(FiveGraphics().Build());
    kw::TempFile notALibrary(kw::Bytes(200, 'x'));
    // Signature and kind tag are complete but the file ends after these 12 bytes, so the expected
    // code is BadFileData and not NotMyFile.
    kw::TempFile shortHeader(kw::Bytes{'K', 'Q', 'L', 'I', 'B', 'R', 'A', 'R', 'Y', 'K', 'Q', 'A'});
    const struct {
        const char *path;
        FilterError code;
    } rows[] = {
        {"/nonexistent/library.kqlib", OutOfMemory},
        {notALibrary.Path(), NotMyFile},
        {shortHeader.Path(), BadFileData},
    };
    for (const auto &row : rows) {
        HostBlock fresh;
        fresh.SetPath(row.path);
        fresh.SetMode(ModeQuery);
        const PreferenceBlock before = fresh.Read();
        EXPECT_EQ(fresh.Preferences(), 0);
        PreferenceBlock after = fresh.Read();
        after.instance = before.instance;  // the one field every pass writes
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << row.path;

        // The good pass sets the shape code to 1, which marks a library as known; the failing pass
        // keeps that 1 and stores its error.
        HostBlock known;
        QueryPass(known, good.Path(), ModeQuery, 0);
        const PreferenceBlock b = QueryPass(known, row.path, ModeQuery, 0);
        EXPECT_EQ(b.shapeCode, 1) << row.path;
        EXPECT_EQ(b.pendingError, row.code) << row.path;

        // A later pass that succeeds does not clear it; the import returns it once.
        QueryPass(known, good.Path(), ModeQuery, 0);
        EXPECT_EQ(known.Read().pendingError, row.code);
        PictureInfo picture = UntouchedPicture();
        // The path names the good library again by now, so this code can only come from the
        // pending error.
        EXPECT_EQ(known.Import(picture), row.code);
    }
}

TEST(Preferences, QueryOfAnEntryPastTheFileLeavesTheErrorAndNoCount)
{
    kw::Library lib = FiveGraphics();
    // Index 39 is inside the declared 40 entries and passes as listed, but only five were written,
    // so reading its entry fails. The shape code is already set by then, and the count stays at 1
    // instead of becoming 40.
    lib.entryCount = 40;  // a directory longer than the file
    kw::TempFile file(lib.Build());
    HostBlock block;
    const PreferenceBlock b = QueryPass(block, file.Path(), ModeQuery, 39);
    EXPECT_EQ(b.shapeCode, 1);
    EXPECT_EQ(b.pendingError, BadFileData);
    EXPECT_EQ(b.graphicCount, 1);
}

TEST(Preferences, UnreachableBlockIsLeftAlone)
{
    EXPECT_EQ(GetFilterPreferences(PlatformFilterModule(), nullptr, nullptr, 0), 0);
}

}  // namespace
