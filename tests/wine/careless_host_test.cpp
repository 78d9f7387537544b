// A careless host: no picture record, or a block handle that cannot be locked. The filter answers
// with a code and touches nothing it was not given.
#include "libraries.h"
#include "wine_test.h"

namespace {

class ImportCarelessHost : public wt::FilterTest {};
class PreferencesCarelessHost : public wt::FilterTest {};
class BlockCarelessHost : public wt::FilterTest {};

uint32_t Bits(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A handle that named a block once: GlobalLock refuses it.
HGLOBAL FreedHandle()
{
    const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(host::Block));
    GlobalFree(handle);
    return handle;
}

TEST_F(ImportCarelessHost, NoPictureRecordIs5311AndLeavesThePendingError)
{
    fixtures::LibraryFile good(fixtures::Shelf());
    host::BlockHandle block;
    wt::Prepare(block, good.Path(), host::ModeQuery, 0);
    block.Edit([](host::Block &b) { b.pendingError = 5355; });
    const host::Block before = block.Read();
    EXPECT_EQ(host::LoadFilter().importGR(0, 0, 0, Bits(block.Handle())), 5311);
    EXPECT_TRUE(wt::SameBytes(block.Read(), before));
    EXPECT_EQ(wt::LockCount(block), 0u);
}

TEST_F(ImportCarelessHost, ABlockThatCannotBeLockedIs5311AndNothingIsWritten)
{
    for (HGLOBAL handle : {HGLOBAL(nullptr), FreedHandle()}) {
        wt::GuardedPicture out;
        EXPECT_EQ(host::LoadFilter().importGR(0, 0, Bits(&out.picture), Bits(handle)), 5311);
        EXPECT_TRUE(out.Untouched());
    }
}

TEST_F(PreferencesCarelessHost, ABlockThatCannotBeLockedIsLeftAlone)
{
    for (HGLOBAL handle : {HGLOBAL(nullptr), FreedHandle()})
        EXPECT_EQ(host::LoadFilter().getFilterPreferences(wt::ModuleBits(), 0, Bits(handle), 0), 0);
}

TEST_F(BlockCarelessHost, GetFilterInfoWithoutAHandleVariableMakesNoneAndAnswers2)
{
    EXPECT_EQ(host::LoadFilter().getFilterInfo(0, 0, 0, 0), 2);
}

}  // namespace
