// The library header, the kind tags and the directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "open_reader.h"
#include "platform/user/listbox.h"

namespace {

using kw::Bytes;

// One list box row. The offset is kept as the signed LRESULT that the box returns, so a record
// offset that wrapped below zero compares as a negative number.
struct Item {
    std::string name;
    LRESULT offset;
    friend bool operator==(const Item &, const Item &) = default;
};

std::vector<Item> ItemsOf(HWND box)
{
    std::vector<Item> items;
    LRESULT n = SendMessageA(box, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // LB_GETTEXT is given no buffer size, so this must hold the longest name: 32 characters
        // and a NUL fit with room to spare.
        char text[64];
        SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(Item{text, SendMessageA(box, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)});
    }
    return items;
}

// FillGraphicList into a fresh list box: the error it throws and the items it added.
std::pair<FilterError, std::vector<Item>> Fill(const Bytes &file)
{
    OpenReader o(file);
    HWND box = PlatformCreateListBox();
    // The error is caught here, so the box can still be read afterwards: rows added before a
    // failure are part of the result. Without an error the code is 0.
    FilterError e = ErrorOf([&] { o.r.FillGraphicList(box); });
    std::vector<Item> items = ItemsOf(box);
    DestroyWindow(box);
    return {e, items};
}

TEST(Directory, KindTags)
{
    struct Case {
        const char *tag;
        GraphicKind kind;
        int32_t count;
    } cases[] = {{"KQA", KindSquare, 2}, {"KQB", KindTall, 2}, {"KQC", KindWide, 2},
                 {"kqa", KindNone, 0}, {"KQD", KindNone, 0}, {"KQ\0", KindNone, 0}};
    for (const Case &c : cases) {
        // The explicit length 3 keeps the NUL of the tag "KQ\0", which would otherwise end the
        // string at two characters.
        kw::Library lib(std::string(c.tag, 3), "Name");
        lib.Add("a", {}).Add("b", {});
        OpenReader o(lib.Build());
        // An unknown tag is no error at this level: the count comes back as 0 although the library
        // holds two entries.
        EXPECT_EQ(o.r.ReadHeader(), c.count) << c.tag;
        EXPECT_EQ(o.r.kind, c.kind) << c.tag;
        if (c.kind != KindNone) {
            EXPECT_STREQ(o.r.libraryName, "Name");
        }
    }
}

TEST(Directory, HeaderFailures)
{
    kw::Library wrongMagic("KQA", "x");
    wrongMagic.magic = "KQLIBRARZ";
    Bytes shortFile = kw::Library("KQA", "x").Build();
    // One byte short of the 128-byte header.
    shortFile.resize(127);
    // Wrong in both ways, too short and without the magic, so the error returned shows which is
    // checked first.
    Bytes shortWrongMagic(100, 'x');

    for (auto [what, file, error] : {std::tuple{"wrong magic", wrongMagic.Build(), NotMyFile},
                                     std::tuple{"127 bytes", shortFile, BadFileData},
                                     std::tuple{"short, read before the magic", shortWrongMagic, BadFileData}}) {
        OpenReader o(file);
        EXPECT_EQ(ErrorOf([&] { o.r.ReadHeader(); }), error) << what;
    }
}

TEST(Directory, FullWidthNamesHaveNoNul)
{
    const std::string name32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    kw::Library lib("KQA", name32);
    lib.Add(name32, {});
    OpenReader o(lib.Build());
    o.r.ReadHeader();
    EXPECT_EQ(std::string(o.r.libraryName), name32);
    // 32 bytes of name and the NUL that the reader adds, as a name of full width brings none of
    // its own.
    char name[33];
    o.r.ReadEntryName(0, name);
    EXPECT_EQ(std::string(name), name32);

    // Filled with x so that a terminator left unwritten in the fifth byte would show.
    char dst[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(CopyName(dst, "a\0bc", 4), dst);
    EXPECT_EQ(0, std::memcmp(dst, "a\0bc\0", 5)) << "all n bytes copied, then a NUL";
}

TEST(Directory, GraphicList)
{
    // Records start after the header and three entries of 52 bytes: 128 + 3 x 52 = 284. The first
    // takes 100 bytes, so the second is at 384; that one is empty, so the third shares its offset.
    kw::Library three("KQC", "Three");
    three.Add("first", Bytes(100, 1)).Add("second", {}).Add("third", Bytes(50, 2));
    EXPECT_EQ(Fill(three.Build()), (std::pair<FilterError, std::vector<Item>>{
                                       0, {{"first", 284}, {"second", 384}, {"third", 384}}}));

    kw::Library empty("KQA", "Empty");
    Bytes emptyFile = empty.Build();
    EXPECT_EQ(emptyFile.size(), 128u);
    EXPECT_EQ(Fill(emptyFile).second.size(), 0u);

    kw::Library minusOne = three;
    minusOne.entryCount = -1;
    EXPECT_EQ(Fill(minusOne.Build()), (std::pair<FilterError, std::vector<Item>>{0, {}}));

    Bytes truncated = three.Build();
    // 210 bytes, while the second entry spans 180 to 231. The first row is already in the box by
    // then, its offset still counted from the three entries the header claims.
    truncated.resize(128 + 52 + 30);  // the second entry is cut
    EXPECT_EQ(Fill(truncated), (std::pair<FilterError, std::vector<Item>>{BadFileData, {{"first", 284}}}));

    kw::Library unknown = three;
    unknown.kindTag = "XYZ";
    // Unlike ReadHeader, which reports an unknown kind as a count of 0, filling the list refuses
    // it.
    EXPECT_EQ(Fill(unknown.Build()), (std::pair<FilterError, std::vector<Item>>{BadFileData, {}}));

    // Record sizes add up as wrapping signed 32-bit values.
    kw::Library huge("KQA", "Huge");
    huge.Add("a", {}).Add("b", {}).Add("c", {});
    // 284 + INT32_MAX wraps to INT32_MIN + 283, the offset of b; the 2 bytes of b then put c at
    // INT32_MIN + 285.
    huge.entries[0].recordSize = INT32_MAX;
    huge.entries[1].recordSize = 2;
    EXPECT_EQ(Fill(huge.Build()).second,
              (std::vector<Item>{{"a", 284}, {"b", INT32_MIN + 283}, {"c", INT32_MIN + 285}}));
}

TEST(Directory, ReadEntryName)
{
    kw::Library lib("KQA", "Lib");
    lib.Add("zero", {}).Add("one", {});
    Bytes file = lib.Build();
    // Index -1 reads the 52 bytes at 76, inside the header: zeros except the entry count.
    file[76] = 'h';
    file[77] = 'i';
    OpenReader o(file);
    char name[33];
    // Far less than an entry's 52 bytes, so a limit still in force would show in the read that
    // follows.
    o.r.budget = 3;
    o.r.ReadEntryName(1, name);
    EXPECT_STREQ(name, "one");
    EXPECT_EQ(o.r.budget, -1) << "the seek lifts the limit";
    o.r.ReadEntryName(0, name);
    EXPECT_STREQ(name, "zero");
    o.r.ReadEntryName(-1, name);
    EXPECT_STREQ(name, "hi");
    o.r.ReadEntryName(-2, name);  // offset 24: inside the header
    // 128 - 3 x 52 = -28, before the start of the file: the seek is refused, a different error
    // from running out of data.
    EXPECT_EQ(ErrorOf([&] { o.r.ReadEntryName(-3, name); }), OutOfMemory);
    // 128 + 2 x 52 = 232 is exactly the file's size, as both records are empty, so the read finds
    // nothing.
    EXPECT_EQ(ErrorOf([&] { o.r.ReadEntryName(2, name); }), BadFileData);
    // 52 x 41297762 + 128 = 2147483752, which is 105 past INT32_MAX.
    EXPECT_EQ(ErrorOf([&] { o.r.ReadEntryName(41297762, name); }), OutOfMemory) << "128 + 52 x index wraps negative";
}

}  // namespace
