#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

namespace {

using Values = std::array<double, kPropertyColumns>;

class PropertyFileTest : public ::testing::Test {
protected:
    void Load(const std::string& path)
    {
        dc.propertyFile = path;
        dc.PropertyInMemory();
    }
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
    ASSERT_EQ(dc.propertyCount, 2);
    EXPECT_EQ(dc.propertyNames, (std::vector<std::string>{"Hydropathy (test scale)", "Short line"}));
    //                 A    C    D     E     F    G     H     I    K     L
    EXPECT_EQ(dc.propertyValues[0], (Values{1.8, 2.5, -3.5, -3.5, 2.8, -0.4, -3.2, 4.5, -3.9, 3.8,
                                            // M  N     P     Q     R     S     T     V    W     Y
                                            1.9, -3.5, -1.6, -3.5, -4.5, -0.8, -0.7, 4.2, -0.9, -1.3,
                                            // B = (D + N) / 2, Z = (E + Q) / 2
                                            -3.5, -3.5}));
    // "1 2 3" gives seven zeros after them; a tab does not separate "20\t5".
    EXPECT_EQ(dc.propertyValues[1], (Values{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 11.5, 0}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PropertyFileTest, LastRecordWithoutLineBreakIsKept)
{
    LoadText("first\nletters\n1\n2\nsecond\nletters\n3\n4");
    ASSERT_EQ(dc.propertyCount, 2);
    EXPECT_EQ(dc.propertyNames[1], "second");
    EXPECT_EQ(dc.propertyValues[1][0], 3);
    EXPECT_EQ(dc.propertyValues[1][10], 4);
}

TEST_F(PropertyFileTest, IncompleteRecordAtTheEndIsNotCounted)
{
    LoadText("first\nletters\n1\n2\nsecond\nletters\n3\n");
    EXPECT_EQ(dc.propertyCount, 1);
}

// Lines are read 79 characters at a time, line feed included: 78 characters fit, a
// longer line continues as the next line and shifts the rest of its record.
TEST_F(PropertyFileTest, LinesLongerThan78CharactersAreSplit)
{
    const std::string values78 = std::string(8, ' ') + "   1.25   1.25   1.25   1.25   1.25   1.25   1.25   1.25   1.25   1.25";
    ASSERT_EQ(values78.size(), 78u);
    LoadText("fits\nletters\n" + values78 + "\n" + values78 + "\n");
    ASSERT_EQ(dc.propertyCount, 1);
    EXPECT_EQ(dc.propertyValues[0][9], 1.25);
    EXPECT_EQ(dc.propertyValues[0][19], 1.25);

    const std::string name79(79, 'n');
    LoadText(name79 + "\nletters\n 5 5\n 6 6\n");
    ASSERT_EQ(dc.propertyCount, 1);
    EXPECT_EQ(dc.propertyNames[0], name79);
    EXPECT_EQ(dc.propertyValues[0][0], 0);  // the letters line read as values
    EXPECT_EQ(dc.propertyValues[0][10], 5); // the first value line read as the second
}

TEST_F(PropertyFileTest, PropertiesPastTheOnceLimitOf99AreLoaded)
{
    std::string text;
    for (int i = 0; i < 101; ++i) text += "p" + std::to_string(i) + "\nletters\n" + std::to_string(i) + "\n0\n";
    LoadText(text);
    ASSERT_EQ(dc.propertyCount, 101);
    EXPECT_EQ(dc.propertyNames[100], "p100");
    EXPECT_EQ(dc.propertyValues[100][0], 100);
}

TEST_F(PropertyFileTest, NewTableReplacesTheOldAndResetsTheStatusProperty)
{
    LoadText("first\nletters\n1\n2\n");
    ASSERT_EQ(dc.propertyCount, 1);
    dc.statusProperty = 5;
    Load(dir.file("missing.ppt"));
    EXPECT_EQ(dc.propertyCount, 0);
    EXPECT_TRUE(dc.propertyNames.empty());
    EXPECT_TRUE(dc.propertyValues.empty());
    EXPECT_EQ(dc.statusProperty, 0);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
