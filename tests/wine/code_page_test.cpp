// The text module's Windows converter, MultiByteToWideChar, on the same table of bytes and
// texts that iconv meets on Linux: the names decode alike on both.
#include <gtest/gtest.h>

#include "code_page.h"
#include "code_page_cases.h"
#include "utf8.h"

namespace {

TEST(CodePageWindows, DecodesAsOnLinux)
{
    for (const code_page_cases::Case &c : code_page_cases::Cases())
        EXPECT_EQ(DecodeName(c.bytes, c.codePage), Utf8Of(c.text))
            << "code page " << c.codePage << ", bytes " << testing::PrintToString(c.bytes);
}

TEST(CodePageWindows, EveryCodePageIsThere)
{
    for (const int n : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950, 437, 850})
        EXPECT_TRUE(CodePageAvailable(n)) << n;
}

}  // namespace
