/*
 * Checks how property tables are read from text into the workspace: four-line records of a name, a
 * letter line and two lines of ten values, from which B and Z are derived. The tests write a table
 * to a temporary directory, load it through the fixture, then compare names, values and messages.
 * Loose layouts have to give the same scales, while a table that cannot be explained is refused
 * with its line and leaves the loaded one in place. A file that does not exist behaves
 * differently: it empties the table without a message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "support/JoinedText.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

namespace {

using Values = std::array<double, kPropertyColumns>;

// ui is declared before dc because dc is built from it. Both live through a whole test, so
// messages and the loaded table carry over from one load to the next.
class PropertyFileTest : public ::testing::Test {
protected:
    // SetPropertyFile names the file and PropertyInMemory brings the table in. Its result is
    // dropped, since the tests judge a load by the table and the messages.
    void Load(const std::string& path)
    {
        dc.SetPropertyFile(path);
        dc.PropertyInMemory();
    }
    // Each call overwrites the same file, so a second load within a test reads new text under an
    // unchanged path.
    void LoadText(const std::string& text)
    {
        dir.write("table.ppt", text);
        Load(dir.file("table.ppt"));
    }

    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
};

TEST_F(PropertyFileTest, ReadsRecordsWithBAndZFromTheirPairs)
{
    Load(TestDataDirectory() + "/formats/two_scales.ppt");
    // The second scale makes the derived columns easy to follow: D 3 and N 20 give B = 11.5, and E
    // 0 with Q 30 gives Z = 15. Missing values count as zeros in this.
    ASSERT_EQ(dc.properties().count, 2);
    EXPECT_EQ(dc.properties().names, (std::vector<std::string>{"Hydropathy (test scale)", "Short line"}));
    //                 A    C    D     E     F    G     H     I    K     L
    EXPECT_EQ(dc.properties().values[0], (Values{1.8, 2.5, -3.5, -3.5, 2.8, -0.4, -3.2, 4.5, -3.9, 3.8,
                                            // M  N     P     Q     R     S     T     V    W     Y
                                            1.9, -3.5, -1.6, -3.5, -4.5, -0.8, -0.7, 4.2, -0.9, -1.3,
                                            // B = (D + N) / 2, Z = (E + Q) / 2
                                            -3.5, -3.5}));
    // "1 2 3" gives seven zeros after them; a tab separates "20\t5" as a space does.
    EXPECT_EQ(dc.properties().values[1], (Values{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 10, 20, 5, 30, 0, 0, 0, 0, 0, 0, 11.5, 15}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PropertyFileTest, LastRecordWithoutLineBreakIsKept)
{
    LoadText("first\nletters\n1\n2\nsecond\nletters\n3\n4");
    ASSERT_EQ(dc.properties().count, 2);
    EXPECT_EQ(dc.properties().names[1], "second");
    EXPECT_EQ(dc.properties().values[1][0], 3);
    // Column 10 is the first value of the second line, however few values the first line holds.
    EXPECT_EQ(dc.properties().values[1][10], 4);
}

// Hand-made and spreadsheet files break the four-line layout; each of these holds the same
// two scales and reads as them.
TEST_F(PropertyFileTest, RecordsBrokenByBlankLinesTabsOrSpacingReadAsTheScalesTheyHold)
{
    const std::string letters1 = "   A    C    D    E    F    G    H    I    K    L\n";
    const std::string values1 = " 1.8  2.5 -3.5 -3.5  2.8 -0.4 -3.2  4.5 -3.9  3.8\n";
    const std::string values2 = " 1.9 -3.5 -1.6 -3.5 -4.5 -0.8 -0.7  4.2 -0.9 -1.3\n";
    // The second record has the two value lines swapped, so its column 0 is 1.9 and its column 10
    // is 1.8. Records or lines mixed up would show.
    const std::string standard = "Kyte\n" + letters1 + values1 + values2 + "\nSecond\n" + letters1 + values2 + values1;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text, such as a line break made into two, does not run forever. The searched text must not
    // be empty, or the loop would not end.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    const std::string layouts[] = {
        standard,
        replaced(standard, "\n", "\r\n\r\n"),                          // double line spacing
        replaced(standard, letters1, letters1 + "\n"),                   // a blank line inside each record
        replaced(replaced(standard, "  ", "\t"), " ", "\t"),              // tabs between the values
        replaced(standard, letters1, ""),                                // no letter lines
        replaced(standard, letters1, "\n"),                              // blank letter lines
        replaced(standard, values1, std::string(60, ' ') + values1),     // a value line of 110 characters
    };
    for (const std::string& text : layouts) {
        LoadText(text);
        ASSERT_EQ(dc.properties().count, 2) << text;
        EXPECT_EQ(dc.properties().names, (std::vector<std::string>{"Kyte", "Second"})) << text;
        // Columns 9 and 19 are the last of each value line, so a value lost or added on the way
        // would move them.
        EXPECT_EQ(dc.properties().values[0][9], 3.8) << text;
        EXPECT_EQ(dc.properties().values[0][19], -1.3) << text;
        EXPECT_EQ(dc.properties().values[1][0], 1.9) << text;
        EXPECT_EQ(dc.properties().values[1][10], 1.8) << text;
        EXPECT_TRUE(ui.messages.empty()) << text;
    }
}

// What no layout explains is refused with its line, and the table in use stays.
TEST_F(PropertyFileTest, RecordsThatDoNotFitAreRefusedWithTheLine)
{
    LoadText("first\nletters\n1\n2\n");
    ASSERT_EQ(dc.properties().count, 1);
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"s\nletters\n1 2 NA 4\n5\n", "line 3: \"NA\" is not a valid value."},
        {"s\nletters\n1 2 3 4 5 6 7 8 9 10 11\n5\n", "line 3: the values of s for A C D E F G H I K L (ten at most)"},
        {"s\nletters\n1\n2\nt\nletters\n3\n", "line 8: the values of t for M N P Q R S T V W Y expected, found the end"},
        {"s\nletters\n1\n2\n 3\nt\nletters\n4\n5\n", "line 5: the name of a property expected, found \" 3\""},
        {"s\nletters\nn/a 2\n5\n", "line 3: the values of s for A C D E F G H I K L expected, found \"n/a 2\""},
    };
    for (const Case& c : cases) {
        // The messages of the case before have to go, as exactly one is expected for each load.
        ui.messages.clear();
        LoadText(c.text);
        ASSERT_EQ(ui.messages.size(), 1u) << c.text;
        EXPECT_NE(ui.messages[0].text.find(dir.file("table.ppt") + ", " + c.message), std::string::npos)
            << ui.messages[0].text;
        EXPECT_EQ(dc.properties().names, std::vector<std::string>{"first"});
    }
}

TEST_F(PropertyFileTest, PropertiesPastTheOnceLimitOf99AreLoaded)
{
    std::string text;
    // Record i is named p with its number and has i as its first value, so index 100 must give
    // p100 and 100.
    for (int i = 0; i < 101; ++i) text += Joined("p", std::to_string(i), "\nletters\n", std::to_string(i), "\n0\n");
    LoadText(text);
    ASSERT_EQ(dc.properties().count, 101);
    EXPECT_EQ(dc.properties().names[100], "p100");
    EXPECT_EQ(dc.properties().values[100][0], 100);
}

TEST_F(PropertyFileTest, NewTableReplacesTheOldAndResetsTheStatusProperty)
{
    LoadText("first\nletters\n1\n2\n");
    ASSERT_EQ(dc.properties().count, 1);
    // Any value but 0 would do; it makes the reset below visible.
    dc.SetStatusProperty(5);
    Load(dir.file("missing.ppt"));
    EXPECT_EQ(dc.properties().count, 0);
    EXPECT_TRUE(dc.properties().names.empty());
    EXPECT_TRUE(dc.properties().values.empty());
    EXPECT_EQ(dc.settings().statusProperty, 0);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
