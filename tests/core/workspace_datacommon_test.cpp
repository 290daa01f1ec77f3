/*
 * Checks the scroll arithmetic and what a DataCommon does on opening, before results are lost and
 * on closing. A ScriptedUserInterface supplies replies from answers and records messages, menu
 * changes and the closing of the frame, which the tests read afterwards. Files such as kelmor.cfg
 * must be written before DataCommon is constructed, because construction already reads them. Tests
 * of closing keep it in an inner block, so that its destructor has run before the checks.
 */
#include <gtest/gtest.h>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

TEST(Workspace, ScrollArithmetic)
{
    struct Case {
        int code, thumb, pos, max, page, expected;
    };
    // Codes 0 and 1 step by one, codes 2 and 3 by a page, held within 0 and max: 2 - 3 gives 0, 9
    // + 3 gives 10. Code 4 returns thumb as given, here 42 although max is 10, and code 7 leaves
    // pos alone.
    const Case cases[] = {
        {0, 0, 0, 10, 3, 0}, {0, 0, 5, 10, 3, 4},  {1, 0, 10, 10, 3, 10}, {1, 0, 4, 10, 3, 5},
        {2, 0, 2, 10, 3, 0}, {3, 0, 9, 10, 3, 10}, {3, 0, 2, 10, 3, 5},   {4, 42, 3, 10, 3, 42},
        {7, 42, 3, 10, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scroll(c.code, c.thumb, c.pos, c.max, c.page), c.expected) << "code " << c.code << " pos " << c.pos;
}

TEST(Workspace, WarningGuardsTheResultTable)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    EXPECT_EQ(dc.Warning(), 1);
    EXPECT_TRUE(ui.messages.empty());

    ResultsPart table = dc.results();
    table.count = 5;
    dc.PutResults(table);
    ui.answers = {MsgAnswer::Cancel};
    EXPECT_EQ(dc.Warning(), 0);
    EXPECT_EQ(dc.results().count, 5);
    EXPECT_TRUE(ui.menuChanges.empty());

    ui.answers = {MsgAnswer::Ok};
    EXPECT_EQ(dc.Warning(), 1);
    EXPECT_EQ(dc.results().count, 0);
    // The empty table raised no question, so the two entries come from Cancel and Ok.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Table of results will be lost");
    EXPECT_EQ(ui.messages[1].caption, "Kelmor");
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Question);
    EXPECT_EQ(ui.messages[1].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(ui.menuChanges,
              (std::vector<std::pair<MenuChange, int>>{{MenuChange::Gray, 1031}, {MenuChange::Gray, 1068}}));
}

TEST(Workspace, AnsweringNoAtCloseLeavesTheSettingsFile)
{
    TempDir dir;
    dir.write("kelmor.cfg", "[FAMILY]\nSortOfFamily=1\n");
    ScriptedUserInterface ui;
    {
        DataCommon dc(ui);
        SettingsPart settings = dc.settings();
        settings.sortOrder = 0;
        dc.PutSettings(settings);
        dc.SetFamilyChanged(1);
        // The destructor asks the question, so the answer must be waiting before the block ends.
        ui.answers = {MsgAnswer::No};
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Family file has been changed.\n Save before closing?");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dir.read("kelmor.cfg"), "[FAMILY]\nSortOfFamily=1\n");
}

TEST(Workspace, UnchangedFamilyWritesTheSettingsWithoutAsking)
{
    TempDir dir;
    ScriptedUserInterface ui;
    {
        DataCommon dc(ui);
        SettingsPart settings = dc.settings();
        settings.nameWidth = 17;
        dc.PutSettings(settings);
        dc.configPath = dir.file("elsewhere.cfg"); // a loaded project never receives the exit state
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_NE(dir.read("kelmor.cfg").find("LengthNamesInWin=17"), std::string::npos);
}

TEST(Workspace, FontFailureIsFatal)
{
    TempDir dir;
    ScriptedUserInterface ui;
    // Fonts are requested during construction, so the failure has to be set first.
    ui.fontsFail = true;
    DataCommon dc(ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "ERROR");
    EXPECT_EQ(ui.messages[0].text, "Memory error. Close the program and try again.");
    EXPECT_TRUE(ui.frameClosed);
}

TEST(Workspace, OpenMeasuresTheSequenceFontAndResetsTheProject)
{
    TempDir dir;
    dir.write("kelmor.cfg", "[FAMILY]\nFamilyFile=missing.nsa\n");
    ScriptedUserInterface ui;
    ui.metrics = {9, 17};
    DataCommon dc(ui);
    EXPECT_EQ(dc.view().charWidth, 9);
    EXPECT_EQ(dc.view().charHeight, 17);
    EXPECT_EQ(dc.view().lineHeight, 21);
    EXPECT_EQ(dc.family().seqCount, 0);
    EXPECT_EQ(dc.settings().showAtoms, 1);
    // The result file is named after FamilyFile even though no such file exists and no protein was
    // loaded.
    EXPECT_EQ(dc.resultFile, "missing.res");
    EXPECT_TRUE(ui.messages.empty());
}
