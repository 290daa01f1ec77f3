/*
 * Checks how native family files are read, saved and exported, and how a whole project is loaded
 * and closed. Most tests load a file through the fixture, compare the workspace with literal
 * records, then save and compare the bytes written. The user interface is scripted: messages and
 * file requests are recorded in ui, and answers must be queued before the call that asks for them.
 * Proteins stand in another order in the workspace than in the file, since group 0 goes behind, so
 * each expectation depends on which of the two it looks at. The project tests put kelmor.cfg in
 * place before they build DataCommon, because its constructor loads the project.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include "support/JoinedText.h"
#include "support/PdbLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

namespace {

std::string DataFile(const std::string& name)
{
    return TestDataDirectory() + "/formats/" + name;
}

struct Protein {
    std::string name;
    std::string aligned;
    double activity;
    int group;
    // Activities are compared exactly, without a tolerance; the round trip test needs this to
    // notice a change in the last digit.
    bool operator==(const Protein&) const = default;
};

// Found by the test library when it prints a failed comparison. The stream shows six significant
// digits, so two activities that differ further down look alike in the message.
std::ostream& operator<<(std::ostream& out, const Protein& p)
{
    return out << p.name << ' ' << p.aligned << ' ' << p.activity << ' ' << p.group;
}

// A native family file of `count` proteins, one row of `length` columns each.
std::string NativeFamily(int count, int length)
{
    // The three empty lines stand for the structure file, branch flags and structure row, here
    // absent. Without them the first protein's lines would be taken for these.
    std::string text = "//Kelmor data format\n\n\n\n";
    for (int i = 0; i < count; ++i) text += Joined("p", std::to_string(i), "\n", std::string(length, 'A'), "\n1\n1\n");
    return text;
}

class FamilyFileTest : public ::testing::Test {
protected:
    // Loads a family file the way the start-up does; the result of the reader.
    int Load(const std::string& path, int add = 0)
    {
        dc.SetFamilyFile(path);
        // The records are read only if the check passes. The && also turns the result into 0 or 1,
        // which is what the tests compare with.
        return dc.IsValidFile(add) && dc.FamInMem();
    }
    // Copies the values, so a list taken before a save can be compared with the workspace after
    // it.
    std::vector<Protein> Proteins() const
    {
        std::vector<Protein> out;
        for (int i = 0; i < dc.family().seqCount; ++i)
            out.push_back({dc.family().seq[i].name, dc.family().seq[i].aligned, dc.family().seq[i].activity, dc.family().seq[i].group});
        return out;
    }

    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
};

TEST_F(FamilyFileTest, ReadsRecordsAndPutsGrayedProteinsBehind)
{
    ASSERT_EQ(Load(DataFile("mixed_groups.nsa")), 1);
    EXPECT_EQ(Proteins(), (std::vector<Protein>{{"beta", "ACQDE", -3.25, 1},
                                                {"delta", "SCQDE", 0.5, 1},
                                                {"alpha", "AC-DE", 1.0, 0},
                                                {"gamma", "A--DE", 7.123, 0}}));
    EXPECT_EQ(dc.family().seqCount, 4);
    // The first activeCount entries are the active ones: beta and delta at 0 and 1, the grayed
    // alpha and gamma behind them.
    EXPECT_EQ(dc.family().activeCount, 2);
    EXPECT_EQ(dc.family().alignLength, 5);
    // The place in the file, counted from 0: beta now stands first but was the second record.
    EXPECT_EQ(dc.family().seq[0].fileOrder, 1);
    EXPECT_EQ(dc.family().seq[3].fileOrder, 2);
    EXPECT_TRUE(dc.structure().file.empty());
    EXPECT_EQ(dc.structure().residueCount, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FamilyFileTest, SavingWritesFileOrderAndKeepsTheWorkspaceAsItWas)
{
    SettingsPart settings = dc.settings();
    settings.sortOrder = 0; // increasing activity
    dc.PutSettings(settings);
    ASSERT_EQ(Load(DataFile("mixed_groups.nsa")), 1);
    EXPECT_EQ(dc.family().seq[0].name, "beta");
    // As after the window's Open: every protein counts as active, the group flags stay as
    // read; two activities tie.
    FamilyPart family = dc.family();
    family.activeCount = family.seqCount;
    // With beta and delta both at -3.25 the activity alone cannot decide their order, so the
    // comparison after the save also covers how ties come back.
    family.seq[1].activity = family.seq[0].activity;
    dc.PutFamily(family);
    settings = dc.settings();
    settings.differMode = 1;
    dc.PutSettings(settings);
    dc.SequMode(1);
    const auto before = Proteins();
    // Makes sure the differ display has really replaced some residues by '.'; otherwise finding
    // none in the saved file would prove nothing.
    ASSERT_NE(before[1].aligned.find('.'), std::string::npos);
    dc.SetFamilyChanged(1);

    const std::string out = dir.file("copy.nsa");
    ASSERT_EQ(dc.SaveSequencesAs(out), 1);
    // Written in file order, active and grayed mixed, without any '.' of the differ display.
    std::string expected = ReadFile(DataFile("mixed_groups.nsa"));
    // The activity of delta, changed above from 0.5 to -3.25, is the only difference expected from
    // the file that was read.
    expected.replace(expected.find("0.5000"), 6, "-3.2500");
    EXPECT_EQ(ReadFile(out), expected);
    // Includes the '.' marks and the order: saving needs full rows in file order, yet the
    // workspace must look untouched afterwards.
    EXPECT_EQ(Proteins(), before);
    EXPECT_EQ(dc.family().activeCount, 4);
    EXPECT_EQ(dc.settings().sortOrder, 0);
    EXPECT_EQ(dc.settings().differMode, 1);
    EXPECT_EQ(dc.family().changed, 0);
    EXPECT_EQ(dc.family().file, out);
}

// Activities that four decimals hold are written with four, as always; any other value in
// the shortest form that reads back exactly, so that no save changes what an analysis sees.
TEST_F(FamilyFileTest, RoundTripKeepsNamesRowsActivitiesExactlyAndGroups)
{
    ASSERT_EQ(Load(DataFile("mixed_groups.nsa")), 1);
    FamilyPart family = dc.family();
    family.seq[0].name = std::string(79, 'n');
    family.seq[1].activity = -1.234567;
    family.seq[2].activity = 1.5e-7;
    // A third needs sixteen digits to read back as the same double. At four decimals the value
    // before it would turn into 0.0000, while beta's -3.25 loses nothing and is written as
    // -3.2500.
    family.seq[3].activity = 1.0 / 3.0;
    dc.PutFamily(family);
    const auto before = Proteins();

    ASSERT_EQ(dc.SaveSequencesAs(dir.file("again.nsa")), 1);
    const std::string text = ReadFile(dir.file("again.nsa"));
    for (const char* written : {"\r\n-1.234567\r\n", "\r\n1.5e-07\r\n", "\r\n0.3333333333333333\r\n", "\r\n-3.2500\r\n"})
        EXPECT_NE(text.find(written), std::string::npos) << written;
    // Empties the workspace first, so that the comparison sees what the file gave and not the
    // proteins still in memory.
    dc.FreeSeqMem();
    ASSERT_EQ(Load(dir.file("again.nsa")), 1);
    EXPECT_EQ(Proteins(), before);
}

TEST_F(FamilyFileTest, PadsShortRowsCutsLongOnesAndSkipsComments)
{
    ASSERT_EQ(Load(DataFile("ragged.nsa")), 1);
    // The last line has no line break and still gives the last group.
    EXPECT_EQ(Proteins(), (std::vector<Protein>{{"first", "ACDEFG", 1.5, 1},
                                                {"third", "ACDEFG", 0.0, 1},
                                                {"second", "AC----", 22.5, 0}}));
    EXPECT_EQ(dc.family().alignLength, 6);
}

TEST_F(FamilyFileTest, StructureLinesAreReadAndWrittenBack)
{
    ASSERT_EQ(Load(DataFile("structure_family.nsa")), 1);
    EXPECT_EQ(dc.structure().file, "pdb/1ABC.pdb");
    EXPECT_EQ(dc.structure().branchFlags, (std::array<int, 8>{1, 0, 2, 0, 0, 0, 0, 0}));
    // The structure row is counted in alignment columns, so its 75 go with alignLength and not
    // with the 66 residues of the chain.
    EXPECT_EQ(dc.family().structSeq.size(), 75u);
    EXPECT_EQ(dc.family().alignLength, 75);
    // The structure beside the family file is read with chain A only, the row kept as stored.
    EXPECT_EQ(dc.structure().residueCount, 66);

    ASSERT_EQ(dc.SaveSequencesAs(dir.file("with-structure.nsa")), 1);
    EXPECT_EQ(ReadFile(dir.file("with-structure.nsa")), ReadFile(DataFile("structure_family.nsa")));
}

TEST_F(FamilyFileTest, BranchFlagsMissingFromTheLineAreZero)
{
    // The family file names the structure without a directory, so it has to lie beside it. Its two
    // residues are the A and C of the row -AC.
    dir.write("1abc.pdb", PdbText().backbone("ALA", 'A', 1, 0, 0, 0).backbone("CYS", 'A', 2, 3.8, 0, 0).text);
    dir.write("flags.nsa", "//Kelmor data format\n1abc.pdb\n3 4\n-AC\n");
    ASSERT_EQ(Load(dir.file("flags.nsa")), 1);
    EXPECT_EQ(dc.structure().branchFlags, (std::array<int, 8>{3, 4, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dc.family().structSeq, "-AC");
    EXPECT_EQ(dc.family().seqCount, 0); // header and structure lines only: no proteins
}

TEST_F(FamilyFileTest, ExportFormatFollowsTheExtension)
{
    ASSERT_EQ(Load(DataFile("structure_family.nsa")), 1);
    struct Case {
        std::string name;
        std::string expected;
        std::string familyFile;
    };
    // Each case gives the name to write, the data file with the expected bytes, and the name the
    // family carries afterwards. The extension counts in either case, and a name without one gives
    // the native format. Whatever was written, the family's own name ends in .nsa.
    const Case cases[] = {
        {"out.aln", "structure_family.aln", "out.nsa"},
        {"out.SSQ", "structure_family.ssq", "out.nsa"},
        {"out.Aln", "structure_family.aln", "out.nsa"},
        {"plain", "structure_family.nsa", "plain.nsa"},
    };
    ASSERT_EQ(dc.structure().residueCount, 66);
    for (const Case& c : cases) {
        ASSERT_EQ(dc.SaveSequencesAs(dir.file(c.name)), 1) << c.name;
        EXPECT_EQ(ReadFile(dir.file(c.name)), ReadFile(DataFile(c.expected))) << c.name;
        EXPECT_EQ(dc.family().file, dir.file(c.familyFile)) << c.name;
    }
}

TEST_F(FamilyFileTest, OnlyANativeSaveClearsTheChangeMark)
{
    ASSERT_EQ(Load(DataFile("mixed_groups.nsa")), 1);
    dc.SetFamilyChanged(1);
    // The alignment file is saved first: after a native save the mark would be down already, and
    // this check could not show that it was left alone.
    ASSERT_EQ(dc.SaveSequencesAs(dir.file("x.aln")), 1);
    EXPECT_EQ(dc.family().changed, 1); // activities and groups are not in an alignment file
    ASSERT_EQ(dc.SaveSequencesAs(dir.file("x.nsa")), 1);
    EXPECT_EQ(dc.family().changed, 0);
}

TEST_F(FamilyFileTest, SaveSequencesAsksForTheFileWithTheFamilyFilters)
{
    dc.dataDir = dir.path().string();
    // A name and a change mark but no proteins: saving then counts as done, drops both and opens
    // no dialog.
    dc.SetFamilyFile("old.nsa");
    dc.SetFamilyChanged(1);
    EXPECT_EQ(dc.SaveSequences(), 1); // nothing to save
    EXPECT_TRUE(dc.family().file.empty());
    EXPECT_EQ(dc.family().changed, 0);
    EXPECT_TRUE(ui.fileRequests.empty());

    ASSERT_EQ(Load(DataFile("mixed_groups.nsa")), 1);
    // With no answer queued, the scripted dialog acts as cancelled. The result 0 tells the caller
    // that the family is still unsaved.
    EXPECT_EQ(dc.SaveSequences(), 0); // dialog cancelled
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_TRUE(ui.fileRequests[0].save);
    EXPECT_EQ(ui.fileRequests[0].directory, dir.path().string());
    EXPECT_EQ(ui.fileRequests[0].filters, (std::vector<std::pair<std::string, std::string>>{
                                              {"KELMOR files", "*.nsa"},
                                              {"CLUSTALV files", "*.aln"},
                                              {"PEARSON files", "*.ssq"}}));
    // Holds only because the family was loaded from the test data and not from dir; a cancelled
    // save must create nothing there.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // The 2 is the index of the chosen filter, counted from 0, here the one for *.ssq.
    ui.fileAnswers.push_back(FileDialogAnswer{dir.file("chosen.ssq"), 2});
    EXPECT_EQ(dc.SaveSequences(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("chosen.ssq")));
}

TEST_F(FamilyFileTest, RefusedFilesReportWhyAndLeaveNoProteins)
{
    dir.write("not-native.nsa", ">p1\nACDE\n");
    struct Case {
        std::string file;
        std::string message; // empty: refused without a message
    };
    const Case cases[] = {
        {"missing.nsa", ""},
        {"not-native.nsa", "Invalid file format"},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        dc.SetFamilyFile(dir.file(c.file));
        // Calls the check alone, not Load, to show that it refuses the file by itself. A file that
        // does not exist is refused silently; one with a wrong header gives one message.
        EXPECT_EQ(dc.IsValidFile(0), 0) << c.file;
        EXPECT_EQ(dc.family().seqCount, 0) << c.file;
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.file;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.file;
            EXPECT_EQ(ui.messages[0].text, c.message);
            EXPECT_EQ(ui.messages[0].caption, "Read Family ERROR");
        }
    }
    // Families past the sizes once refused are read whole.
    dir.write("beyond.nsa", NativeFamily(150, 6500));
    EXPECT_EQ(Load(dir.file("beyond.nsa")), 1);
    EXPECT_EQ(dc.family().seqCount, 150);
    EXPECT_EQ(dc.family().alignLength, 6500);
    EXPECT_EQ(dc.family().seq[149].aligned, std::string(6500, 'A'));
}

TEST_F(FamilyFileTest, AddingCountsTheLoadedProteinsAndPadsThemToLongerRows)
{
    dir.write("short.nsa", NativeFamily(100, 4));
    dir.write("longer.nsa", "//Kelmor data format\n\n\n\nnew\nACDEFG\n2\n1\n");
    ASSERT_EQ(Load(dir.file("short.nsa")), 1);
    // The 1 adds to the loaded family instead of replacing it: 100 proteins and one new make 101.
    // The new row has six columns, so the old ones of four get two gaps each.
    ASSERT_EQ(Load(dir.file("longer.nsa"), 1), 1);
    EXPECT_EQ(dc.family().seqCount, 101);
    EXPECT_EQ(dc.family().alignLength, 6);
    EXPECT_EQ(dc.family().seq[0].aligned, "AAAA--");
    EXPECT_EQ(dc.family().seq[100].aligned, "ACDEFG");
    // File order runs on over the added proteins, so a later save puts them behind the first
    // file's.
    EXPECT_EQ(dc.family().seq[100].fileOrder, 100);

    // The other way round: now the added rows are the shorter ones and are padded to the six
    // columns already there, and 101 and 100 make 201.
    ASSERT_EQ(Load(dir.file("short.nsa"), 1), 1);
    EXPECT_EQ(dc.family().seqCount, 201);
    EXPECT_EQ(dc.family().seq[200].aligned, "AAAA--");
    EXPECT_TRUE(ui.messages.empty());
}

// Where even root cannot write: a directory below a regular file.
TEST_F(FamilyFileTest, FailedSaveIsReportedAndKeepsTheName)
{
    ASSERT_EQ(Load(DataFile("mixed_groups.nsa")), 1);
    dir.write("plain-file", "x");
    dc.SetFamilyChanged(1);
    const std::string name = dc.family().file;
    EXPECT_EQ(dc.SaveSequencesAs(dir.file("plain-file/family.nsa")), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("not saved"), std::string::npos);
    // The change mark and the old name both stay, so the family still counts as unsaved and is not
    // tied to a file that was not written.
    EXPECT_EQ(dc.family().changed, 1);
    EXPECT_EQ(dc.family().file, name);
}

// A write that fails half way (here: the file size limit, which binds root too) must
// leave the previous file whole and no temporary file behind.
TEST_F(FamilyFileTest, WriteFailureLeavesThePreviousFileIntact)
{
    ASSERT_EQ(Load(DataFile("structure_family.nsa")), 1);
    const std::string previous = "//Kelmor data format\r\nthe family saved before\r\n";
    dir.write("family.nsa", previous);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, since a lowered hard limit could not be raised again without
    // privileges. 200 bytes leave room for the start of the family but not for all of it, so the
    // failure comes in the middle of writing.
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = dc.SaveSequencesAs(dir.file("family.nsa"));
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // may go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(dir.file("family.nsa")), previous);
    EXPECT_EQ(ui.messages.size(), 1u);
    // One entry is left, the old family.nsa; a forgotten temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

} // namespace

namespace {

std::string SampleFile(const std::string& name)
{
    return TestDataDirectory() + "/../../resources/samples/" + name;
}

TEST(ProjectLoading, SampleProjectLoadsReadyForAnalysis)
{
    TempDir dir;
    for (const char* name : {"peptides.nsa", "aaindex.ppt"}) dir.write(name, ReadFile(SampleFile(name)));
    dir.write("kelmor.cfg", ReadFile(SampleFile("sample.cfg")));
    ScriptedUserInterface ui;
    // Loads the project in its constructor, so the family, the property table and kelmor.cfg must
    // be in place by now.
    DataCommon dc(ui);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.waitCursorDepth, 0);
    EXPECT_EQ(dc.family().seqCount, 647);
    EXPECT_EQ(dc.family().activeCount, 647);
    EXPECT_EQ(dc.family().alignLength, 15);
    EXPECT_EQ(dc.properties().count, 531);
    EXPECT_EQ(dc.properties().names[0], "KYTJ820101 Hydropathy index (Kyte-Doolittle, 1982)");
    // The columns follow the one-letter codes in alphabetical order, A C D E F G H I K L, which
    // puts L at index 9.
    EXPECT_EQ(dc.properties().values[0][9], 3.8); // leucine
    // The scales of the ready sets stay where the project names them.
    EXPECT_EQ(dc.properties().names[4], "BIGC670101 Residue volume (Bigelow, 1967)");
    EXPECT_EQ(dc.properties().names[11], "ZIMJ680104 Isoelectric point (Zimmerman et al., 1968)");
    // A value written without its leading zero reads as the number it is.
    const auto velv = std::find(dc.properties().names.begin(), dc.properties().names.end(), "VELV850101");
    // Must stop the test here: without a match the index below would point past the end of the
    // values.
    ASSERT_NE(velv, dc.properties().names.end());
    EXPECT_EQ(dc.properties().values[static_cast<std::size_t>(velv - dc.properties().names.begin())][0], 0.03731);
    EXPECT_EQ(dc.sites().count, 2);
    EXPECT_EQ(dc.CompactFactorSets(), 2); // both factor sets are usable as they stand
    EXPECT_EQ(dc.resultFile, "peptides.res");

    // Real data survive a save unchanged, byte for byte.
    ASSERT_EQ(dc.SaveSequencesAs(dir.file("copy.nsa")), 1);
    EXPECT_EQ(dir.read("copy.nsa"), dir.read("peptides.nsa"));
}

TEST(ProjectLoading, ClosingWritesTheSettingsOnlyAfterTheChangedFamilyWasSaved)
{
    TempDir dir;
    dir.write("family.nsa", ReadFile(DataFile("mixed_groups.nsa")));
    const std::string settings = "[FAMILY]\nFamilyFile=family.nsa\n";
    dir.write("kelmor.cfg", settings);
    ScriptedUserInterface ui;
    {
        DataCommon dc(ui);
        ASSERT_EQ(dc.family().seqCount, 4);
        dc.SetFamilyChanged(1);
        // Queued before the block ends, because the destructor of dc does the closing and asks the
        // question. The family stays unsaved, so the settings file must keep its old bytes.
        ui.answers = {MsgAnswer::Yes}; // save, then cancel the file dialog
    }
    EXPECT_EQ(dir.read("kelmor.cfg"), settings);
    {
        // The settings were left alone, so this second session loads family.nsa again.
        DataCommon dc(ui);
        dc.SetFamilyChanged(1);
        ui.answers = {MsgAnswer::Yes};
        ui.fileAnswers = {FileDialogAnswer{dir.file("saved.nsa"), 0}};
    }
    EXPECT_EQ(dir.read("saved.nsa"), dir.read("family.nsa"));
    // The settings are written after the save and therefore name the new file; written earlier,
    // they would still point to family.nsa.
    EXPECT_NE(dir.read("kelmor.cfg").find("FamilyFile=" + dir.file("saved.nsa")), std::string::npos);
}

} // namespace
