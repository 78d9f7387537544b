// File names made from graphic names must be legal, harmless and distinct on Linux, Windows
// and macOS, whatever the names hold: readable ones from the names' text, and the ASCII-only
// ones of --ascii-names from their bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "file_names.h"
#include "unicode.h"
#include "utf8.h"

namespace {

using namespace std::string_literals;

// What every ASCII stem must be, checked apart from how AsciiFileStem gets there.
testing::AssertionResult IsSafeAsciiStem(const std::string &stem)
{
    // The one character above the limit leaves room for the underscore a device name gains, as
    // when con.txt becomes con_.txt.
    if (stem.empty() || stem.size() > FileStemLimit + 1)
        return testing::AssertionFailure() << "length " << stem.size();
    for (char c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::string("-_.()+,").find(c) == std::string::npos)
            return testing::AssertionFailure() << "character " << int(static_cast<unsigned char>(c));
    // A leading dot hides a file on Linux and macOS, a leading dash reads as a command-line
    // option, and Windows drops a trailing dot.
    if (stem.front() == '.' || stem.front() == '-' || stem.back() == '.')
        return testing::AssertionFailure() << "starts or ends badly: " << stem;
    // Windows reserves device names whatever the extension, so only the text before the first dot
    // counts. Without a dot, find gives npos and substr takes the whole stem.
    std::string base = stem.substr(0, stem.find('.'));
    for (char &c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char *device : {"CON", "PRN", "AUX", "NUL"})
        if (base == device)
            return testing::AssertionFailure() << "device name " << stem;
    // The length of exactly four lets COM10 through while COM1 is refused. base[3] needs no cast,
    // since the character check above has already turned away every non-ASCII byte.
    if (base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && std::isdigit(base[3]))
        return testing::AssertionFailure() << "device name " << stem;
    return testing::AssertionSuccess();
}

TEST(AsciiFileStem, HostileNames)
{
    // The rows also fix the order of the steps. "../x" becomes ".._x" and then loses its leading
    // dots, giving "_x". "Nul." loses its dot first and only then counts as a device, giving
    // "Nul_". The last row is cut to 64 characters, which leaves a dot at the end, so trimming has
    // to follow the cut. Literals such as "a\x01" "b" are split because a hex escape would swallow
    // the b, and the s suffix keeps the text after an embedded NUL in the input.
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
        {std::string(100, 'x'), std::string(FileStemLimit, 'x')},
        {std::string(FileStemLimit - 1, 'x') + "..y", std::string(FileStemLimit - 1, 'x')},
    };
    for (const auto &c : cases) {
        const std::string stem = AsciiFileStem(c.name);
        EXPECT_EQ(stem, c.stem) << "name: " << testing::PrintToString(c.name);
        EXPECT_TRUE(IsSafeAsciiStem(stem));
    }
}

TEST(AsciiFileStem, EveryNameGivesASafeStem)
{
    // Every one-byte name, the NUL included, which ends the name at once and so leaves it empty.
    for (int b = 0; b < 256; ++b)
        EXPECT_TRUE(IsSafeAsciiStem(AsciiFileStem(std::string(1, static_cast<char>(b))))) << b;
    // Names built from the bytes that matter most, in every mix, up to the directory's 32 bytes.
    const std::string alphabet = "./\\ \x01\x7f\xe9:*CONcomLPT1-aux"s + '\0';
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 32, and about three bytes in four come from the alphabet; the rest
        // take any value.
        std::string name(random() % 33, ' ');
        for (char &c : name)
            c = random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        EXPECT_TRUE(IsSafeAsciiStem(AsciiFileStem(name))) << testing::PrintToString(name);
    }
}

TEST(UniqueAsciiStems, CollisionsGetNumbersWhateverTheLetterCase)
{
    // Stems are compared after cleaning and without case, but keep their own letters: "con" has
    // already become "con_" when "CON_" arrives, which therefore gets "-2". A numbered stem is
    // taken like any other: the second "a" claims "a-2", so the real "a-2" must become "a-2-2".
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
        EXPECT_EQ(UniqueFileStems(c.names, NameRule::Ascii), c.stems);
}

}  // namespace

namespace {

// What every readable stem must be: NFC, no character a common file system forbids or misreads,
// no padding at either end, no device name, at most FileStemLimit + 1 characters.
testing::AssertionResult IsSafeStem(const std::string &stem)
{
    // Length is counted in code points, not bytes: 64 times é is within the limit although it
    // takes 128 bytes.
    const std::u32string cps = CodePoints(stem);
    if (cps.empty() || cps.size() > FileStemLimit + 1)
        return testing::AssertionFailure() << "length " << cps.size();
    if (Nfc(cps) != cps)
        return testing::AssertionFailure() << "not in NFC: " << stem;
    for (const char32_t c : cps)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || std::u32string_view(U"/\\:*?\"<>|").find(c) != std::u32string_view::npos)
            return testing::AssertionFailure() << "character " << uint32_t(c) << " in " << stem;
    if (cps.front() == '.' || cps.front() == ' ' || cps.front() == '-' || cps.back() == '.' || cps.back() == ' ')
        return testing::AssertionFailure() << "starts or ends badly: " << stem;
    // Searching the UTF-8 bytes for a dot is sound, because no byte of a multi-byte character has
    // an ASCII value.
    std::string base = stem.substr(0, stem.find('.'));
    // Spaces before the dot do not hide a device: "CON .txt" still means CON, which is why its
    // stem is "CON_ .txt".
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (char &c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char *device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (base == device)
            return testing::AssertionFailure() << "device name " << stem;
    // substr throws when the start lies past the end, so a base of one or two bytes must not reach
    // it.
    const std::string tail = base.size() > 3 ? base.substr(3) : "";
    // Windows takes the superscripts ¹, ² and ³ for digits in these names. Each is two bytes in
    // UTF-8, so they are compared as strings and not through isdigit.
    if ((base.starts_with("COM") || base.starts_with("LPT")) &&
        ((tail.size() == 1 && std::isdigit(static_cast<unsigned char>(tail[0]))) || tail == "\u00B9" || tail == "\u00B2" ||
         tail == "\u00B3"))
        return testing::AssertionFailure() << "device name " << stem;
    return testing::AssertionSuccess();
}

// Repeats a whole string, since the count constructor of std::string takes a single byte and é or
// 日 needs several.
std::string Repeated(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(FileStem, NamesStayReadable)
{
    // q with U+0308 has no composed form, so it stays two characters in NFC. After 63 letters the
    // pair would end at 65 and is dropped whole; after 62 it ends at exactly 64 and is kept. In
    // the row with " b" the cut leaves a space at the end, which is then trimmed, giving 63.
    const struct {
        std::string name, stem;
    } cases[] = {
        {"Café crème", "Café crème"},
        {"Straße €", "Straße €"},
        {"Дом", "Дом"},
        {"クリップ・アート", "クリップ・アート"},
        {"Cafe\u0301", "Café"},                          // NFD in, NFC out
        {"\u212B", "\u00C5"},                            // a singleton: ANGSTROM SIGN is Å
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},  // each forbidden character
        {"a\x01" "b\x1f" "c\x7f" "d\u0081e\u009f" "f\tg", "a_b_c_d_e_f_g"},
        {"  Star . .", "Star"},
        {"Star...", "Star"},
        {"Star   ", "Star"},
        {".hidden", "hidden"},
        {"-rf", "_rf"},
        {"", "unnamed"},
        {"...", "unnamed"},
        {" . ", "unnamed"},
        {"CON", "CON_"},
        {"con.txt", "con_.txt"},
        {"Nul .", "Nul_"},
        {"CON .txt", "CON_ .txt"},
        {"aux.tar.gz", "aux_.tar.gz"},
        {"prn", "prn_"},
        {"COM1", "COM1_"},
        {"lpt9.x", "lpt9_.x"},
        {"COM\u00B9", "COM\u00B9_"},
        {"LPT\u00B3.svg", "LPT\u00B3_.svg"},
        {"CONOUT$", "CONOUT$_"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"\uFF23\uFF2F\uFF2E", "\uFF23\uFF2F\uFF2E"},      // fullwidth CON is no device
        {"Bücher.", "Bücher"},
        // Cut at 64 characters, never inside one: two-byte, three-byte, and a mark kept with its
        // letter rather than cut from it.
        {Repeated("é", 70), Repeated("é", 64)},
        {Repeated("日", 65), Repeated("日", 64)},
        {std::string(63, 'a') + "q\u0308tail", std::string(63, 'a')},
        {std::string(62, 'a') + "q\u0308tail", std::string(62, 'a') + "q\u0308"},
        {std::string(63, 'a') + " b", std::string(63, 'a')},
        {"ab\0cd"s, "ab"},
    };
    for (const auto &c : cases) {
        const std::string stem = FileStem(c.name);
        EXPECT_EQ(stem, c.stem) << "name: " << c.name;
        EXPECT_TRUE(IsSafeStem(stem));
    }
}

TEST(FileStem, EveryNameGivesASafeStem)
{
    // Text built from the characters that matter most, in every mix, up to 80 characters.
    const std::u32string alphabet = U"./\\ :*?\"<>|\x01\x7f\u0085-CONcomLPT1aux\u00B9e\u0301\u0308\u0323\u00E9\u65E5\u00DF\u03A3$";
    std::mt19937 random(19);
    for (int i = 0; i < 20000; ++i) {
        // Up to 80 characters, so that many names pass the limit of 64 and the cut is exercised
        // too.
        std::u32string name(random() % 81, ' ');
        // One character in eight is any code point below U+3000. That range stops well short of
        // the surrogates at U+D800, which have no UTF-8 form.
        for (char32_t &c : name)
            c = random() % 8 ? alphabet[random() % alphabet.size()] : static_cast<char32_t>(random() % 0x3000);
        const std::string stem = FileStem(Utf8Of(name));
        EXPECT_TRUE(IsSafeStem(stem)) << Utf8Of(name);
        // Cleaning twice must change nothing: "con_", for one, may not gain a second underscore.
        EXPECT_EQ(FileStem(stem), stem) << "a stem is its own stem";
    }
}

TEST(UniqueFileStems, CollisionsWhereLetterCaseDoesNotCount)
{
    // The number goes at the very end, after any extension: "INDEX.HTML" becomes "INDEX.HTML-2".
    // It counts only the names that collide: "STRAẞE" gets "-2" from "Straße", as "STRASSE"
    // between them folds to something else.
    const struct {
        std::vector<std::string> names, stems;
    } cases[] = {
        {{"Star", "Star"}, {"Star", "Star-2"}},                          // two graphics, one name
        {{"Café", "CAFÉ", "cafe\u0301"}, {"Café", "CAFÉ-2", "café-3"}},  // case, and NFC
        {{"Дом", "ДОМ", "дом", "Дым"}, {"Дом", "ДОМ-2", "дом-3", "Дым"}},
        {{"Σίσυφος", "ΣΊΣΥΦΟΣ", "σίσυφοσ"}, {"Σίσυφος", "ΣΊΣΥΦΟΣ-2", "σίσυφοσ-3"}},  // final sigma folds too
        {{"Straße", "STRASSE", "STRAẞE"}, {"Straße", "STRASSE", "STRAẞE-2"}},  // simple folding: ß is not ss
        {{"a/b", "a:b", "A_B"}, {"a_b", "a_b-2", "A_B-3"}},
        {{"a", "a", "a-2"}, {"a", "a-2", "a-2-2"}},
        {{"", "...", "Unnamed"}, {"unnamed", "unnamed-2", "Unnamed-3"}},
        {{"index.html", "manifest.json", "INDEX.HTML", "Manifest.JSON"}, {"index.html", "manifest.json", "INDEX.HTML-2", "Manifest.JSON-2"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UniqueFileStems(c.names, NameRule::Readable), c.stems);
}

// NFC against Unicode's own conformance file: for every line, c2 == NFC(c1) == NFC(c2) == NFC(c3)
// and c4 == NFC(c4) == NFC(c5).
TEST(Nfc, NormalizationTest)
{
    FILE *data = popen("bzcat /usr/share/unicode/NormalizationTest.txt.bz2", "r");
    // This shows only that a shell was started. A missing bzcat or data file comes to light at the
    // end, in the exit status and the line count.
    ASSERT_TRUE(data);
    char line[1024];
    int lines = 0;
    while (std::fgets(line, sizeof line, data)) {
        // Comment lines and the "@" headings of the file's parts hold no test data.
        if (line[0] == '#' || line[0] == '@')
            continue;
        std::vector<std::u32string> columns;
        std::u32string column;
        // A column is kept when its semicolon is reached, so "0044 0307;" gives one column of two
        // code points. The trailing comment is never parsed, as its words contain letters that
        // pass for hex digits.
        for (const char *p = line; *p && *p != '#'; ++p) {
            if (*p == ';') {
                columns.push_back(column);
                column.clear();
            } else if (std::isxdigit(static_cast<unsigned char>(*p))) {
                char *end = nullptr;
                column += static_cast<char32_t>(std::strtoul(p, &end, 16));
                // strtoul stops just past the number, and the loop steps on by one. Without the
                // step back, the semicolon right after a number would be skipped and two columns
                // would run together.
                p = end - 1;
            }
        }
        // Guards the indexing below, which reaches columns[4].
        ASSERT_GE(columns.size(), 5u) << line;
        for (int c : {0, 1, 2})
            ASSERT_EQ(Nfc(columns[c]), columns[1]) << line;
        for (int c : {3, 4})
            ASSERT_EQ(Nfc(columns[c]), columns[3]) << line;
        ++lines;
    }
    EXPECT_EQ(pclose(data), 0);
    // Without this, an empty or cut-off stream would pass with hardly a line compared.
    EXPECT_GT(lines, 10000);
}

}  // namespace
