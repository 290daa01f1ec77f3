// Hostile and malformed input: each reader ends with a clear message or a right result,
// never with changed data taken as good.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "project/ProfileFile.h"
#include "plugins/common/PluginInterface.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// An empty list of parts gives true, so a caller has to name at least one part for the check to
// mean anything. Order does not matter: each part is searched from the start of the text.
bool Has(const std::string& text, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts)
        if (text.find(part) == std::string::npos) return false;
    return true;
}

// All parts have to stand in one and the same message. A file name in one message and a line
// number in another do not add up to a match.
bool AnyMessageHas(const ScriptedUserInterface& ui, const std::vector<std::string>& parts)
{
    for (const std::string& text : ui.texts())
        if (Has(text, parts)) return true;
    return false;
}

std::string NativeFamily(const std::vector<std::string>& records, const std::string& end = "\n")
{
    std::string text = "//Kelmor data format" + end + end + end + end;
    for (const std::string& line : records) text += line + end;
    return text;
}

// The order of the members matters: data is built from ui, so ui has to be declared before it, and
// is destroyed after it.
struct Workspace {
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon data{ui};
    Workspace() { data.pluginChoiceMode = plugin::kChooseAll; }

    // Hands back the result of the load: in these tests 1 for a family taken in and 0 for one
    // refused. The argument 0 starts a new family, where 1 adds to the one loaded.
    int open(const std::string& name)
    {
        data.SetFamilyFile(dir.file(name));
        return data.DoDLLLibrary(0);
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < data.family().seqCount; ++i) out.push_back(data.family().seq[i].aligned);
        return out;
    }
};

TEST(HostileSettings, ValuesOutsideTheWorkspaceRangesAreClipped)
{
    Workspace w;
    // 99999999999 does not fit an int and -2147483648 is the lowest one, so the values try both
    // the conversion of the text and the clipping after it.
    w.dir.write("p.cfg",
                "[COMMON]\nMinFactor=-1\nMaxFactor=99999999999\n"
                "[Factor1]\nprReady=1\nMinFrame=-2147483648\nMaxFrame=-5\n"
                "[Factor2]\nprReady=1\nMinFrame=4\nMaxFrame=99999999999\n"
                "[FAMILY]\nLengthNamesInWin=2147483647\nLengthActivityInWin=-3\n"
                "[3DSTRUCTURE]\nDistanceBetweenStereo=2147483647\n"
                "[COLORS&SIZES]\nSeq1D=-2147483648,0,400,0,0,49,Courier New\nProtein Backbone=4,99999\n");
    w.data.ReadIni(w.dir.file("p.cfg"));
    EXPECT_EQ(w.data.settings().minFactors, 1);
    EXPECT_EQ(w.data.settings().maxFactors, kMaxFactors);
    // Both ends of the first set lie below 1 and are raised to it, which leaves the one-frame
    // range 1 to 1 and not a reversed one.
    EXPECT_EQ(w.data.factorSets()[0].minFrame, 1);
    EXPECT_EQ(w.data.factorSets()[0].maxFrame, 1);
    EXPECT_EQ(w.data.factorSets()[1].minFrame, 4);
    // Only bounds are checked here: the end may not fall below the start, 4, nor pass 1048576.
    // Wrapped to 32 bits, 99999999999 would become 1215752191 and break the upper bound.
    EXPECT_GE(w.data.factorSets()[1].maxFrame, 4);
    EXPECT_LE(w.data.factorSets()[1].maxFrame, 1 << 20);
    EXPECT_EQ(w.data.settings().nameWidth, 1000);
    EXPECT_EQ(w.data.settings().activityWidth, 0);
    EXPECT_EQ(w.data.settings().stereoDistance, 1000);
    // A negative height keeps its sign when clipped. The lowest int has no positive counterpart,
    // so taking its absolute value as an int would overflow.
    EXPECT_EQ(w.data.settings().seqFont.height, -1000);
    EXPECT_EQ(w.data.settings().style3D[0].size, 1000);
}

TEST(HostileSettings, SitesAreCutToTheAlignmentWhenAFamilyIsLoaded)
{
    Workspace w;
    w.dir.write("p.cfg", "[COMMON]\nFragments=[2;999999],[0;-2147483648],[-5;3],[1;99999999999]\n"
                         "[Factor1]\nprReady=1\nFrame=0\n");
    w.data.ReadIni(w.dir.file("p.cfg"));
    // Before a family is loaded there is no alignment length to cut to, so the sites still hold
    // what was read. Saturation has to be checked now: after the load, a wrapped 1215752191 would
    // be cut to 15 just the same.
    ASSERT_EQ(w.data.sites().count, 4);
    EXPECT_EQ(w.data.sites().list[3].end, 2147483647); // saturated, not wrapped
    w.dir.write("f.nsa", NativeFamily({"a", std::string(15, 'A'), "1", "1", "b", std::string(15, 'C'), "2", "1"}));
    ASSERT_EQ(w.open("f.nsa"), 1);
    // With 15 columns, [2;999999] ends at 15, and [0;-2147483648] has its end raised to 0. [-5;3]
    // has its start raised to 0, and the saturated end of the last site comes down to 15.
    const std::vector<std::pair<int, int>> expected = {{2, 15}, {0, 0}, {0, 3}, {1, 15}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.data.sites().list[i].begin, expected[i].first) << i;
        EXPECT_EQ(w.data.sites().list[i].end, expected[i].second) << i;
    }
    EXPECT_EQ(w.data.factorSets()[0].siteEnd, 15);
}

TEST(HostileSettings, ASettingsPathThatIsNoRegularFileGivesDefaultsAndAMessage)
{
    Workspace w;
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that opened the path without looking at its type would hang the test.
    ASSERT_EQ(mkfifo(w.dir.file("fifo.cfg").c_str(), 0600), 0);
    w.data.ReadIni(w.dir.file("fifo.cfg"));
    EXPECT_TRUE(AnyMessageHas(w.ui, {"fifo.cfg", "not a regular file"}));
    EXPECT_EQ(w.data.settings().sortOrder, 2);
}

TEST(HostileSettings, OverlongLinesAndCarriageReturnsReadSafely)
{
    TempDir dir;
    // The three line ends are mixed: a lone carriage return, a pair, and lone ones again. The line
    // of 100000 characters must neither be split into false entries nor swallow the key after it.
    dir.write("p.cfg", "[FAMILY]\rSortOfFamily=1\r\n" + std::string(100000, 'x') + "\rLengthNamesInWin=7\r");
    const ProfileFile ini = ProfileFile::Load(dir.file("p.cfg"));
    // The last argument is the fallback for a key not found. It differs from the value in the
    // file, so a lost line shows as 2 or 10.
    EXPECT_EQ(ini.GetInt("FAMILY", "SortOfFamily", 2), 1);
    EXPECT_EQ(ini.GetInt("FAMILY", "LengthNamesInWin", 10), 7);
}

TEST(HostileFamily, NumbersThatAreNotFiniteOrInRangeAreRefusedWithFileLineAndValue)
{
    struct Case {
        std::string activity, group, value;
        int line;
    };
    // 1e400 is beyond the range of a double, and 2147483648 is one more than the largest 32-bit
    // int. nan and inf are texts that strtod accepts, so a successful conversion alone does not
    // make a value valid.
    const Case cases[] = {{"nan", "1", "nan", 7},     {"inf", "1", "inf", 7},        {"-inf", "1", "-inf", 7},
                          {"1e400", "1", "1e400", 7}, {"1", "2147483648", "2147483648", 8}};
    for (const Case& c : cases) {
        // A new workspace for each case keeps the messages of earlier cases from satisfying the
        // check.
        Workspace w;
        w.dir.write("f.nsa", NativeFamily({"a", "ACDE", c.activity, c.group}));
        EXPECT_EQ(w.open("f.nsa"), 0) << c.value;
        EXPECT_EQ(w.data.family().seqCount, 0);
        EXPECT_TRUE(AnyMessageHas(w.ui, {"f.nsa", "line " + std::to_string(c.line), "\"" + c.value + "\""}))
            << c.value;
    }
}

TEST(HostileFamily, EveryLineEndReadsAlike)
{
    const std::vector<std::string> records = {"a", "AC.E", "1.5", "1", "b", "ACWE", "2", "1"};
    // With a lone carriage return the file holds no line feed at all, so a reader that splits at
    // line feeds alone would see a single line.
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        Workspace w;
        w.dir.write("f.nsa", NativeFamily(records, end));
        ASSERT_EQ(w.open("f.nsa"), 1);
        EXPECT_EQ(w.rows(), (std::vector<std::string>{"AC-E", "ACWE"})); // '.' is a gap
        EXPECT_DOUBLE_EQ(w.data.family().seq[0].activity, 1.5);
    }
}

// Records are taken by position: a line missing, added or out of place would shift every
// later record. Each is refused at the first line that does not fit, naming what belongs
// there; the records start at line 5.
TEST(HostileFamily, ShiftedRecordsAreRefusedWithTheLineAndWhatBelongsThere)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string message;
    };
    const Case cases[] = {
        {"a group line missing", {"a", "ACDE", "1.5", "b", "ACWE", "2", "1"},
         "line 8: the group of a (a whole number) expected, found \"b\""},
        {"a sequence line missing", {"a", "1.5", "1", "b", "ACWE", "2", "1"},
         "line 6: the aligned sequence of a expected, found \"1.5\""},
        {"a blank line between records", {"a", "ACDE", "1.5", "1", "", "b", "ACWE", "2", "1"},
         "line 9: the name of a protein expected, found an empty line"},
        {"a blank line inside a record", {"a", "", "ACDE", "1.5", "1"},
         "line 6: the aligned sequence of a expected, found an empty line"},
        {"a name taken for a comment", {"a", "ACDE", "1", "1", "//b", "ACWE", "2", "1"},
         "line 11: the aligned sequence of ACWE expected, found \"2\""},
        {"the last record cut short", {"a", "ACDE", "1", "1", "b", "ACDE"},
         "line 11: the activity of b expected, found the end of the file"},
    };
    for (const Case& c : cases) {
        Workspace w;
        w.dir.write("f.nsa", NativeFamily(c.lines));
        EXPECT_EQ(w.open("f.nsa"), 0) << c.what;
        EXPECT_EQ(w.data.family().seqCount, 0) << c.what;
        EXPECT_TRUE(AnyMessageHas(w.ui, {"f.nsa, " + c.message})) << c.what << ": " << ::testing::PrintToString(w.ui.texts());
    }

    // Blank lines after the last record end the file as before; a refused addition leaves
    // the family as it was.
    Workspace w;
    w.dir.write("good.nsa", NativeFamily({"a", "ACDE", "1", "1", "", ""}));
    ASSERT_EQ(w.open("good.nsa"), 1);
    w.dir.write("bad.nsa", NativeFamily({"b", "ACDE", "NA", "1"}));
    w.data.SetFamilyFile(w.dir.file("bad.nsa"));
    // The argument 1 asks for an addition, so the refusal has a loaded family to preserve.
    EXPECT_EQ(w.data.DoDLLLibrary(1), 0);
    EXPECT_EQ(w.rows(), std::vector<std::string>{"ACDE"});
}

// Spreadsheets write these where a value is unknown or out of range; none is a number.
TEST(HostileFamily, ActivitiesAndGroupsThatAreNotNumbersAreRefused)
{
    // Several of these begin with a valid number, such as "1.5 nM" and "3,3334", so the whole line
    // has to be a number, not just its start. "0x10" is one that strtod would read as 16.
    for (const std::string activity : {"NA", "n.d.", "-", "", ">10", "<3.3", "0x10", "3,3334", "1.5 nM"}) {
        Workspace w;
        w.dir.write("f.nsa", NativeFamily({"a", "ACDE", activity, "1"}));
        EXPECT_EQ(w.open("f.nsa"), 0) << activity;
        EXPECT_TRUE(AnyMessageHas(w.ui, {"f.nsa, line 7: the activity of a"})) << activity;
    }
    for (const std::string group : {"", "1.5", "yes"}) {
        Workspace w;
        w.dir.write("f.nsa", NativeFamily({"a", "ACDE", "1", group}));
        EXPECT_EQ(w.open("f.nsa"), 0) << group;
        EXPECT_TRUE(AnyMessageHas(w.ui, {"f.nsa, line 8: the group of a"})) << group;
    }
}

TEST(HostileFamily, NamesThatLookLikeCommentsReadBackTheSame)
{
    Workspace w;
    w.dir.write("f.nsa", NativeFamily({"a", "ACDE", "1", "1", "b", "ACWE", "2", "1", "c", "AWWE", "3", "1"}));
    ASSERT_EQ(w.open("f.nsa"), 1);
    // The edit is made on a copy and handed back through PutFamily, as the name has to be changed
    // in the workspace before it is saved.
    FamilyPart family = w.data.family();
    family.seq[1].name = "//b";
    w.data.PutFamily(family);
    ASSERT_EQ(w.data.SaveSequencesAs(w.dir.file("g.nsa")), 1);
    // A line "//b" written as it stands would be skipped on reading, as in the shifted records
    // above, and the record of c would move out of place. Three records and the name of c show
    // that nothing shifted.
    ASSERT_EQ(w.open("g.nsa"), 1);
    ASSERT_EQ(w.data.family().seqCount, 3);
    EXPECT_EQ(w.data.family().seq[1].name, "//b");
    EXPECT_EQ(w.data.family().seq[2].name, "c");
    EXPECT_EQ(w.rows(), (std::vector<std::string>{"ACDE", "ACWE", "AWWE"}));
}

TEST(HostileFamily, FilesThatAreNotRegularAreRefusedAtOnce)
{
    Workspace w;
    ASSERT_EQ(mkfifo(w.dir.file("fifo.nsa").c_str(), 0600), 0);
    EXPECT_EQ(w.open("fifo.nsa"), 0);
    EXPECT_TRUE(AnyMessageHas(w.ui, {"fifo.nsa", "not a regular file"}));

    // /dev/zero never ends and never gives a line break, so reading it would not finish.
    // PropertyInMemory gives true with no properties here, unlike the false for a bad value in the
    // next test.
    w.data.SetPropertyFile("/dev/zero");
    EXPECT_TRUE(w.data.PropertyInMemory());
    EXPECT_EQ(w.data.properties().count, 0);
    EXPECT_TRUE(AnyMessageHas(w.ui, {"/dev/zero", "not a regular file"}));
}

TEST(HostileProperties, ABadValueIsRefusedAndThePropertiesInUseStay)
{
    Workspace w;
    const std::string letters = "  A    C    D    E    F    G    H    I    K    L\n";
    const std::string good = "1 2 3 4 5 6 7 8 9 10\n";
    w.dir.write("good.ppt", "Scale\n" + letters + good + good);
    w.data.SetPropertyFile(w.dir.file("good.ppt"));
    ASSERT_TRUE(w.data.PropertyInMemory());
    ASSERT_EQ(w.data.properties().count, 1);
    w.dir.write("bad.ppt", "Scale\n" + letters + good + "1 2 3 nan 5 6 7 8 9 10\n");
    w.data.SetPropertyFile(w.dir.file("bad.ppt"));
    EXPECT_FALSE(w.data.PropertyInMemory());
    EXPECT_EQ(w.data.properties().count, 1);
    EXPECT_DOUBLE_EQ(w.data.properties().values[0][3], 4.0);
    EXPECT_TRUE(AnyMessageHas(w.ui, {"bad.ppt", "line 4", "\"nan\""}));
}

TEST(HostileImports, ClustalRowsOfAnyLengthAreReadWholeAndUnequalRowsRefused)
{
    Workspace w;
    const std::string a(300, 'A'), c(300, 'C'), d(300, 'D');
    // Pads the name to 16 columns, where the residues start. A name longer than 16 would make the
    // unsigned difference wrap to a huge count.
    auto row = [](const std::string& name, const std::string& residues) {
        return name + std::string(16 - name.size(), ' ') + residues + "\n";
    };
    w.dir.write("long.aln", "CLUSTAL V\n\n\n" + row("one", a) + row("two", c) + row("three", d));
    ASSERT_EQ(w.open("long.aln"), 1);
    EXPECT_EQ(w.rows(), (std::vector<std::string>{a, c, d}));

    // The second block adds two residues to both rows, so the totals are 6 and 8. The difference
    // comes from the first block alone.
    w.dir.write("unequal.aln", "CLUSTAL V\n\n\n" + row("one", "ACDE") + row("two", "ACDEFG") + "\n" +
                                   row("one", "KL") + row("two", "KL"));
    // Without a running application the modules tell on standard error.
    testing::internal::CaptureStderr();
    EXPECT_EQ(w.open("unequal.aln"), 0);
    EXPECT_TRUE(Has(testing::internal::GetCapturedStderr(), {"not all of the same length"}));
}

TEST(HostileImports, PirDotsAreStoredAsGaps)
{
    Workspace w;
    w.dir.write("c.pir", ">P1;CYC\ncytochrome c\nKC.A.Q.C.H.T.V.EKG*\n>P1;CYD\nother\nKCWAWQWCWHWTWVWEKG*\n");
    ASSERT_EQ(w.open("c.pir"), 1);
    ASSERT_EQ(w.data.family().seqCount, 2);
    // The row has 18 characters before its closing asterisk, and just those are compared.
    EXPECT_EQ(w.data.family().seq[0].aligned.substr(0, 18), "KC-A-Q-C-H-T-V-EKG");
}

TEST(HostileImports, Internal1NeedsItsActivitiesAndRefusesBadOnes)
{
    struct Case {
        const char* activities; // nullptr: no .act file
        std::vector<std::string> message;
    };
    // An absent .act file and an empty one give the same message. The bad values stand on
    // different lines, 2 and 1, so the line number is checked as well.
    const Case cases[] = {{nullptr, {"fam.act", "missing or empty"}},
                          {"", {"fam.act", "missing or empty"}},
                          {"1.5\nnan\n", {"fam.act", "line 2", "\"nan\""}},
                          {"1e400\n2\n", {"fam.act", "line 1", "\"1e400\""}}};
    for (const Case& c : cases) {
        Workspace w;
        // Only fam.seq is opened by name; the alignment and the activities lie beside it under the
        // same base name.
        w.dir.write("fam.seq", "DE one\n//\nDE two\n//\n");
        w.dir.write("fam.ali", "Seq.file 4\nACDE\nACWE\n");
        if (c.activities) w.dir.write("fam.act", c.activities);
        testing::internal::CaptureStderr();
        EXPECT_EQ(w.open("fam.seq"), 0);
        EXPECT_TRUE(Has(testing::internal::GetCapturedStderr(), c.message)) << c.message.back();
        EXPECT_EQ(w.data.family().seqCount, 0);
    }
}

} // namespace
