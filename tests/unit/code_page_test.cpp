// A name's bytes decoded from its code page by iconv, and shown where people read it.
#include <gtest/gtest.h>

#include "code_page.h"
#include "code_page_cases.h"
#include "shown_text.h"
#include "utf8.h"

namespace {

TEST(CodePage, DecodesAsWindowsDoes)
{
    for (const code_page_cases::Case &c : code_page_cases::Cases())
        EXPECT_EQ(DecodeName(c.bytes, c.codePage), Utf8Of(c.text))
            << "code page " << c.codePage << ", bytes " << testing::PrintToString(c.bytes);
}

TEST(CodePage, Labels)
{
    for (const code_page_cases::Label &l : code_page_cases::labels) {
        int number = -1;
        EXPECT_EQ(CodePageNamed(l.label, number), l.number != 0) << l.label;
        EXPECT_EQ(number, l.number ? l.number : -1) << l.label;
    }
    for (const int n : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950, 437, 850})
        EXPECT_TRUE(CodePageAvailable(n)) << n;
}

TEST(CodePage, NameEndsAtItsNul)
{
    EXPECT_EQ(DecodeName(std::string("Caf\xE9\0junk", 9), 1252), "Café");
    EXPECT_EQ(DecodeName("", 932), "");
}

TEST(ShownText, ControlsAndWhatIsNotText)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"Café €", "Café €"},
        {"a\x01" "b\x1b[31m", "a\u2401b\u241b[31m"},  // an escape sequence cannot steer a terminal
        {"\t\n\x7f", "\u2409\u240a\u2421"},
        {"\u0081\u009b", "\uFFFD\uFFFD"},             // C1 controls: CSI among them
        {"\xff" "a\xc3", "\uFFFDa\uFFFD"},           // bytes that are not UTF-8
        {"\u65E5\u672C", "\u65E5\u672C"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShownText(c.text), c.shown) << testing::PrintToString(c.text);
    EXPECT_EQ(MarkupEscaped("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
