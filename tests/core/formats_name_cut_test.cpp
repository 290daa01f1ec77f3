// Names cut to a number of bytes stay valid UTF-8.

#include <gtest/gtest.h>

#include "formats/NameCut.h"

namespace {

TEST(NameCut, CutsBeforeACharacterThatWouldStraddleTheCut)
{
    const struct {
        std::string name;
        std::size_t bytes;
        std::string cut;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"ab\xCE\xB1", 3, "ab"},                       // a two-byte character
        {"ab\xE2\x82\xAC", 4, "ab"},                   // the euro sign, three bytes
        {"a\xF0\x9F\xA7\xAA", 4, "a"},                 // four bytes
        {"ab\xE2\x82\xAC" "c", 5, "ab\xE2\x82\xAC"},   // a whole character fits
        {"abc\xB0\xB0\xB0\xB0", 5, "abc\xB0\xB0"},     // legacy 8-bit bytes are cut where they stand
        {"\xE9t\xE9", 2, "\xE9t"},
    };
    for (const auto& c : cases) EXPECT_EQ(CutName(c.name, c.bytes), c.cut) << c.name;
}

} // namespace
