// File names made from graphic names must be legal, harmless and distinct on Linux, Windows
// and macOS, whatever bytes the library's directory holds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "safe_names.h"

namespace {

using namespace std::string_literals;

// What every stem must be, checked apart from how SafeStem gets there.
testing::AssertionResult IsSafeStem(const std::string &stem)
{
    // The one character over SafeStemLimit leaves room for the underscore that a device name
    // gains, as when con.txt becomes con_.txt; a plain long name stops at the limit itself.
    if (stem.empty() || stem.size() > SafeStemLimit + 1)
        return testing::AssertionFailure() << "length " << stem.size();
    // The cast matters where char is signed: a byte such as 0xE9 would reach isalnum as a negative
    // value, which is undefined.
    for (char c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::string("-_.()+,").find(c) == std::string::npos)
            return testing::AssertionFailure() << "character " << int(static_cast<unsigned char>(c));
    if (stem.front() == '.' || stem.front() == '-' || stem.back() == '.')
        return testing::AssertionFailure() << "starts or ends badly: " << stem;
    // Windows reserves a device name whatever extension follows, so only the part before the first
    // dot counts. Without a dot, find gives npos and substr takes the whole stem.
    std::string base = stem.substr(0, stem.find('.'));
    for (char &c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char *device : {"CON", "PRN", "AUX", "NUL"})
        if (base == device)
            return testing::AssertionFailure() << "device name " << stem;
    // The exact length lets COM10 through. The character loop above has already refused odd bytes,
    // so base[3] needs no cast.
    if (base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && std::isdigit(base[3]))
        return testing::AssertionFailure() << "device name " << stem;
    return testing::AssertionSuccess();
}

TEST(SafeStem, HostileNames)
{
    // The control-byte name is split into several literals because a hex escape would swallow a
    // following b or c as another digit. In the last case the cut at the limit leaves a trailing
    // dot, which must go too, so the stem ends one short of the limit.
    const struct {
        std::string name, stem;
    } cases[] = {
        {"Square", "Square"},
        {"Red Square (big)", "Red_Square_(big)"},
        {"../x", "_x"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {"C:file", "C_file"},
        {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {"CON", "CON_"},
        {"con.txt", "con_.txt"},
        {"aux", "aux_"},
        {"Nul.", "Nul_"},
        {"com1", "com1_"},
        {"LPT9.x.y", "LPT9_.x.y"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"a\x01" "b\x1f\x7f" "c\td", "a_b__c_d"},
        {"\n", "_"},
        {std::string(32, '.'), "unnamed"},
        {"", "unnamed"},
        {"   ", "unnamed"},
        {"Star   ", "Star"},
        {"  Star . .", "Star"},
        {".bashrc", "bashrc"},
        {"-rf", "_rf"},
        {"Caf\xE9", "Caf_E9"},
        {"\x80\xff", "_80_FF"},
        {"ab\0cd"s, "ab"},
        {std::string(100, 'x'), std::string(SafeStemLimit, 'x')},
        {std::string(SafeStemLimit - 1, 'x') + "..y", std::string(SafeStemLimit - 1, 'x')},
    };
    for (const auto &c : cases) {
        const std::string stem = SafeStem(c.name);
        EXPECT_EQ(stem, c.stem) << "name: " << testing::PrintToString(c.name);
        EXPECT_TRUE(IsSafeStem(stem));
    }
}

TEST(SafeStem, EveryNameGivesASafeStem)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_TRUE(IsSafeStem(SafeStem(std::string(1, static_cast<char>(b))))) << b;
    // Names built from the bytes that matter most, in every mix, up to the directory's 32 bytes.
    const std::string alphabet = "./\\ \x01\x7f\xe9:*CONcomLPT1-aux"s + '\0';
    // The fixed seed repeats the same names on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string name(random() % 33, ' ');
        // Three bytes in four come from the alphabet, the rest from the full byte range.
        for (char &c : name)
            c = random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        EXPECT_TRUE(IsSafeStem(SafeStem(name))) << testing::PrintToString(name);
    }
}

// Names collide by their stems, not their raw text, and each keeps its own letter case. A
// generated name counts as taken as well: the second "a" becomes a-2, so a graphic really called
// a-2 must move on to a-2-2.
TEST(UniqueStems, CollisionsGetNumbersWhateverTheLetterCase)
{
    const struct {
        std::vector<std::string> names, stems;
    } cases[] = {
        {{"Star", "STAR", "star", "Moon"}, {"Star", "STAR-2", "star-3", "Moon"}},
        {{"a/b", "a\\b", "a:b", "A b"}, {"a_b", "a_b-2", "a_b-3", "A_b-4"}},
        {{"a", "a", "a-2"}, {"a", "a-2", "a-2-2"}},
        {{"", "...", "Unnamed"}, {"unnamed", "unnamed-2", "Unnamed-3"}},
        {{"con", "CON_"}, {"con_", "CON_-2"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UniqueStems(c.names), c.stems);
}

}  // namespace
