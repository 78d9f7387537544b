// The command string of a curve path: which strings pass and how many points they call for.
#include <gtest/gtest.h>

#include <vector>

#include "library/reader.h"

namespace {

// Runs byte strings through CountPathPoints by way of Count and compares the result with a table,
// using Invalid for a string that is refused. In the accepted rows a move adds one point, a line
// run adds its count byte, a curve run adds 16 points per curve, and a close adds none.
constexpr int32_t Invalid = -1;

int32_t Count(std::vector<uint8_t> commands)
{
    LibraryReader r{};
    r.pathCommands = commands.data();
    try {
        return r.CountPathPoints(16, static_cast<int32_t>(commands.size()));
    } catch (FilterError e) {
        // A refused string has to throw BadFileData. Another FilterError value fails the
        // expectation here, although Invalid is still returned.
        EXPECT_EQ(e, BadFileData);
        return Invalid;
    }
}

TEST(PathCommands, ValidationAndCount)
{
    struct Case { const char *what; std::vector<uint8_t> commands; int32_t count; };
    // The third row traced: M gives 1, B 3 gives 48 and L 1 gives 1, 50 in all.
    const Case cases[] = {
        {"move and two lines", {'M', 'L', 2, 0}, 3},
        {"closed curve", {'M', 'B', 1, 'C', 0}, 17},
        {"curves count 16 points each", {'M', 'B', 3, 'L', 1, 0}, 50},
        {"a count is never a command", {'M', 'L', 'M', 'B', 0, 0}, 78},  // L 77, B 0
        {"count byte 255", {'L', 255, 'B', 255, 0}, 255 + 16 * 255},
        {"zero alone", {0}, 0},
        {"zero count", {'M', 'L', 0, 0}, 1},
        {"unknown byte passes here", {'M', 'X', 0}, 1},
        {"path may start with curves", {'B', 2, 0}, 32},
        {"no terminating zero", {'M', 'L', 2}, Invalid},
        {"move not first", {'L', 1, 'M', 0}, Invalid},
        {"close not second to last", {'M', 'C', 0, 0}, Invalid},
        {"close followed by more commands", {'M', 'C', 'L', 1, 0}, Invalid},
        {"close as last byte", {'M', 'C'}, Invalid},
        {"first zero not last", {'M', 0, 'L', 1, 0}, Invalid},
        {"string ends in a count", {'M', 'L'}, Invalid},
        {"string ends in a curve count", {'M', 'B'}, Invalid},
        {"empty", {}, Invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Count(c.commands), c.count);
    }
}

}  // namespace
