/*
 * Checks the texts that StringText gives for a number, from three sides: the exact wording for a
 * sample of ids, an empty text for ids that have none, and gap-free ranges of distinct names. The
 * tests share nothing but that lookup, so their order does not matter.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct Known {
    int id;
    const char* text;
};

TEST(StringTable, KnownIdsGiveTheirExactTexts)
{
    const Known cases[] = {
        {0, "Average for site"},
        {9, "3/10-helix Periodicity Moment "},  // the trailing blank belongs to the name
        {24, "Site Side chain"},
        {32, "Background"},
        {44, "Neighbor"},
        {73, "X - calculated, Y - measured   activity"},
        {111, "Family file has been changed.\n Save before closing?"},
        {112, "Memory error. Close the program and try again."},
        {124, "Too long sequences"},
        {301, "Tile presentation of windows"},
        {1070, "Get help"},
        {2006, "Access online help"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringText(c.id), c.text) << "id " << c.id;
}

TEST(StringTable, IdsWithoutTextGiveAnEmptyText)
{
    for (int id : {-1, 15, 76, 79, 1027, 1043, 2008, 24337})
        EXPECT_TRUE(StringText(id).empty()) << "id " << id;
}

// Element names double as settings-file keys, so each group must be complete and unique.
TEST(StringTable, ElementNameGroupsAreCompleteAndDistinct)
{
    struct Range {
        int first;
        int last;
    };
    // Both ends belong to a range, so {0, 14} asks for 15 texts and {40, 44} for 5.
    for (const Range r : {Range{0, 14}, Range{20, 32}, Range{40, 44}, Range{1998, 2006}}) {
        std::set<std::string> seen;
        for (int id = r.first; id <= r.last; ++id) {
            EXPECT_FALSE(StringText(id).empty()) << "id " << id;
            seen.insert(StringText(id));
        }
        // The set swallows repeats: two ids sharing a text in {40, 44} would leave 4 entries
        // against the 5 expected.
        EXPECT_EQ(seen.size(), static_cast<size_t>(r.last - r.first + 1)) << "range from " << r.first;
    }
}

} // namespace
