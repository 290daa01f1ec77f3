// Activities from CSV and TSV tables.

#include <gtest/gtest.h>

#include "formats/ActivityTable.h"
#include "support/BatchTool.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"
#include "workspace/EditHistory.h"

namespace {

struct Row {
    std::string name;
    double activity;
    // Empty when the table has no group column, which is different from group 0.
    std::optional<int> group;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const ActivityTable& table)
{
    std::vector<Row> rows;
    for (const ActivityRow& row : table.rows) rows.push_back({row.name, row.activity, row.group});
    return rows;
}

// Each file holds the same two rows the way some spreadsheet or script writes them.
TEST(ActivityTable, SpreadsheetLayoutsReadTheSame)
{
    TempDir dir;
    // Between them: a padded name; a byte order mark with tabs, CRLF and a blank line; semicolons
    // with extra columns, header names in other cases and a comma inside a note; and quoted cells,
    // numbers included.
    const char* files[] = {
        "name,activity,group\n pep1 ,1.5e-7,1\npep2,-2,0\n",
        "\xEF\xBB\xBFName\tActivity\tGroup\r\npep1\t1.5e-7\t1\r\n\r\npep2\t-2\t0\r\n",
        "id;NAME;Activity;Group;note\n7;pep1;1.5e-7;1;a, b\n8;pep2;-2;0;\n",
        "\"name\",\"activity\",\"group\"\n\"pep1\",\"1.5e-7\",1\n\"pep2\",-2,\"0\"\n",
    };
    for (const char* text : files) {
        dir.write("table.csv", text);
        const ActivityTable table = ReadActivityTable(dir.file("table.csv"));
        EXPECT_EQ(table.error, "") << text;
        EXPECT_EQ(Rows(table), (std::vector<Row>{{"pep1", 1.5e-7, 1}, {"pep2", -2, 0}})) << text;
    }
    // The columns are found by their header names, so their order is free. Inside quotes a comma
    // does not separate and a doubled quote stands for one. With no group column the group stays
    // empty.
    dir.write("table.csv", "activity,name\n3,\"a, \"\"quoted\"\" name\"\n");
    EXPECT_EQ(Rows(ReadActivityTable(dir.file("table.csv"))), (std::vector<Row>{{"a, \"quoted\" name", 3, std::nullopt}}));
}

TEST(ActivityTable, CellsThatAreNotNumbersAndBrokenTablesAreRefusedWithTheLine)
{
    TempDir dir;
    const std::pair<const char*, const char*> cases[] = {
        {"name,activity\np1,1\np2,NA\n", "line 3: the activity of p2 is not a number: \"NA\"."},
        {"name,activity\np1,\n", "line 2: the activity of p1 is not a number: \"\"."},
        {"name;activity\np1;3,3\n", "line 2: the activity of p1 is not a number: \"3,3\"."},
        {"name\tactivity\np1\t<3.3\n", "line 2: the activity of p1 is not a number: \"<3.3\"."},
        {"name,activity,group\np1,1,\n", "line 2: the group of p1 is not a whole number: \"\"."},
        {"protein,pIC50\np1,1\n",
         "line 1: the header must name a \"name\" column and an \"activity\" column (a \"group\" column may follow)."},
        {"name,activity\np1,1\n\np1,2\n", "line 4: p1 is named twice (first at line 2)."},
        {"name,activity\n\"p1,1\n", "line 2: a quoted field is not closed."},
        {"", "line 1: a header line expected, found the end of the file."},
    };
    for (const auto& [text, message] : cases) {
        dir.write("table.csv", text);
        const ActivityTable table = ReadActivityTable(dir.file("table.csv"));
        EXPECT_EQ(table.error, dir.file("table.csv") + ", " + message) << text;
        EXPECT_TRUE(table.rows.empty()) << text;
    }
}

class ActivityImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three empty lines after the header are the places of the structure file, branch
        // flags and structure row. Each protein then takes four lines: name, row, activity, group.
        dir.write("f.nsa", "//Kelmor data format\n\n\n\nalpha\nACDE\n1\n1\nbeta\nACDE\n2\n1\ngamma\nACDE\n3\n1\n");
        dc.SetFamilyFile(dir.file("f.nsa"));
        ASSERT_EQ(dc.DoDLLLibrary(0), 1);
        // Starts with an empty history, so that the undo checks see the import and nothing from
        // the loading.
        dc.history.Clear(dc);
    }
    std::vector<double> Activities() const
    {
        std::vector<double> out;
        for (int i = 0; i < dc.family().seqCount; ++i) out.push_back(dc.family().seq[i].activity);
        return out;
    }

    TempDir dir;
    ScriptedUserInterface ui;
    // Declared last because it is built on ui; it is also destroyed first, while ui and dir still
    // exist.
    DataCommon dc{ui};
};

// Names the family lacks and proteins the table lacks are listed; the rest is imported in one
// step that Undo takes back whole.
TEST_F(ActivityImport, MatchesByNameListsTheRestAndUndoesInOneStep)
{
    dir.write("t.tsv", "name\tactivity\tgroup\ngamma\t30\t0\nalpha\t10\t1\nomega\t5\t1\n");
    {
        // The inner block ends the edit scope, and with it the step, before Undo is called below.
        const EditScope edit(dc, "Import Activities");
        ASSERT_TRUE(ImportActivityTable(dc, dir.file("t.tsv")));
    }
    EXPECT_EQ(Activities(), (std::vector<double>{10, 2, 30}));
    EXPECT_EQ(dc.family().seq[2].group, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("2 of 3 proteins"), std::string::npos) << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find("No protein is named as in the table: omega (1)."), std::string::npos);
    EXPECT_NE(ui.messages[0].text.find("Not in the table, unchanged: beta (1)."), std::string::npos);

    ASSERT_TRUE(dc.history.Undo(dc));
    EXPECT_EQ(Activities(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(dc.family().seq[2].group, 1);
    // A single Undo has used up the history: the two activities and the changed group were one
    // step, not one for each protein.
    EXPECT_FALSE(dc.history.CanUndo());
}

// A name the family holds twice cannot say which protein is meant: nothing is imported.
TEST_F(ActivityImport, AmbiguousOrBrokenTablesChangeNothing)
{
    FamilyPart family = dc.family();
    // Now two proteins are called alpha. The table lists the valid gamma row first, so gamma still
    // at 3 afterwards shows that names are checked before anything is written.
    family.seq[1].name = "alpha";
    dc.PutFamily(family);
    dir.write("t.csv", "name,activity\ngamma,30\nalpha,10\n");
    EXPECT_FALSE(ImportActivityTable(dc, dir.file("t.csv")));
    dir.write("u.csv", "name,activity\ngamma,30\nbeta,n.d.\n");
    EXPECT_FALSE(ImportActivityTable(dc, dir.file("u.csv")));
    // Checked once after both attempts; a value written by either of them would show here.
    EXPECT_EQ(Activities(), (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[0].text.find("line 3: the family holds 2 proteins named alpha; nothing was imported."),
              std::string::npos);
    EXPECT_NE(ui.messages[1].text.find("line 3: the activity of beta is not a number: \"n.d.\"."), std::string::npos);
}

TEST(ActivityImportBatch, ConvertTakesTheTable)
{
    TempDir dir;
    dir.write("f.nsa", "//Kelmor data format\n\n\n\nalpha\nACDE\n1\n1\nbeta\nACDE\n2\n1\n");
    dir.write("t.csv", "name,activity\nbeta,1.5e-7\nalpha,4\n");
    // The bare names in the command are found in dir, where the test wrote the files.
    ASSERT_EQ(RunBatch("convert f.nsa out.nsa --activities t.csv"), 0);
    const std::string written = ReadFile(dir.file("out.nsa"));
    // 4 fits four decimals and is written as 4.0000, while 1.5e-7 would become 0.0000 and so takes
    // the short exact form. The output has CRLF line ends although the input had plain LF.
    EXPECT_NE(written.find("alpha\r\nACDE\r\n4.0000\r\n1\r\n//\r\nbeta\r\nACDE\r\n1.5e-07\r\n"), std::string::npos);
    dir.write("bad.csv", "name,activity\nbeta,NA\n");
    EXPECT_EQ(RunBatch("convert f.nsa out2.nsa --activities bad.csv"), 1);
    EXPECT_NE(ReadFile(dir.file("errors.txt")).find("the activity of beta is not a number"), std::string::npos);
}

} // namespace
