// The table-of-results report and the one-result report, byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "analysis/Reports.h"
#include "workspace/OutputFile.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

namespace {

// Checks the text of the two reports that DataCommon builds, mostly as whole strings, against
// stored files or literals written in the tests. SetUp gives each test the same small family,
// property names, settings and clock time. A test then calls DefineTable before TableReport, or
// DefineResult before OneResultReport, because those helpers fill the state that the reports
// print. The report calls return their text, and the last test passes such a text to
// AppendOutputFile to check how it reaches the disk.
std::string Fixture(const std::string& name)
{
    return ReadFile(TestDataDirectory() + "/analysis/" + name);
}

// The begin column counts from 0 while the reports print columns from 1. Slot(12, 1, 4, 2)
// therefore starts at index 4 and covers printed columns 5 and 6.
FactorSlot Slot(int function, int property, int begin, int size)
{
    FactorSlot s;
    s.function = function;
    s.property = property;
    s.frameBegin = begin;
    s.frameSize = size;
    return s;
}

class Reports : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    // Built from a reference to ui, so ui has to stay declared above it: members are constructed
    // in order of declaration and destroyed in reverse.
    DataCommon dc{ui};
    std::tm when{};

    void SetUp() override
    {
        // Each aligned text has 8 characters, matching alignLength below. The second protein has a
        // gap and a name longer than the 18 characters that the spatial site table prints.
        const struct {
            const char* name;
            double activity;
            const char* aligned;
        } proteins[] = {{"first protein", 1.5, "ACDEFGHI"}, {"a rather long protein name here", -0.25, "AC-EFGHI"},
                        {"third", 10.0, "KLMNPQRS"},       {"fourth", 4.0, "ACDKLMNP"},
                        {"fifth", 2.125, "TVWYACDE"},      {"grayed one", 3.0, "DEFGHIKL"}};
        // This is a copy, so the edits reach dc only through PutFamily. The property table and the
        // settings below follow the same pattern.
        FamilyPart family = dc.family();
        family.seqCount = 6;
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        // Five of the six proteins are active, and the group values set in the loop agree with it:
        // 1 for the first five, 0 for the last.
        family.activeCount = 5;
        family.alignLength = 8;
        for (int i = 0; i < 6; ++i) {
            family.seq[i].name = proteins[i].name;
            family.seq[i].activity = proteins[i].activity;
            family.seq[i].aligned = proteins[i].aligned;
            family.seq[i].group = i < 5 ? 1 : 0;
        }
        dc.PutFamily(family);
        PropertyTablePart table = dc.properties();
        table.names = {"Hydrophobicity", "Volume"};
        table.values.resize(2);
        table.count = 2;
        dc.PutPropertyTable(table);
        SettingsPart settings = dc.settings();
        settings.gapMode = 1;
        dc.PutSettings(settings);
        when.tm_mday = 5;
        // Months count from 0 and years from 1900, so 2 is March and 124 is 2024. A fixed time
        // keeps the report text the same on every run.
        when.tm_mon = 2;
        when.tm_year = 124;
        when.tm_hour = 9;
        when.tm_min = 7;
    }

    ReportHeader Header() const
    {
        ReportHeader h;
        h.userText = "Study of fixture";
        return h;
    }

    void DefineTable()
    {
        FactorSetsPart sets = dc.factorSets();
        FactorSet& a = sets[0];
        a.function[0] = 0;
        a.function[1] = 5;
        a.functionCount = 2;
        a.property = {0, 1};
        a.propertyCount = 2;
        a.siteBegin = 1;
        a.siteEnd = 4;
        a.maxFrame = 3;
        a.minFrame = 2;
        a.ready = 1;
        FactorSet& b = sets[1];
        b.function[0] = 12;
        b.functionCount = 1;
        b.property = {1};
        b.propertyCount = 1;
        b.siteBegin = 4;
        b.siteEnd = 6;
        b.maxFrame = 2;
        b.minFrame = 1;
        b.ready = 1;
        dc.PutFactorSets(sets);

        ResultsPart table;
        // All records exist as blanks before the lambda below writes to them by index. How many
        // hold a result is told by count, set to 4 at the end, and not by the size of the vector.
        table.records.assign(kDefaultMaxResults + 1, ResultRecord{});
        table.capacity = kDefaultMaxResults + 1;
        auto result = [&](int r, double confidence, double fisher, std::vector<FactorSlot> slots) {
            ResultRecord& rec = table.records[r];
            rec.confidence = confidence;
            rec.fisher = fisher;
            // Holds the index of the last factor, not their number: two slots give 1. The slots
            // behind it keep their default values.
            rec.lastFactor = static_cast<int>(slots.size()) - 1;
            std::copy(slots.begin(), slots.end(), rec.slot.begin());
        };
        // In table order: 0.99, 0.97, 0.96, then 0.94 below the level asked for.
        result(0, 0.99, 12.3456, {Slot(0, 0, 1, 3)});
        // The only result with two factors. Its second factor takes a line of its own in the
        // table, without a repeated probability.
        result(1, 0.97, 7.25, {Slot(5, 1, 2, 2), Slot(12, 1, 4, 2)});
        result(2, 0.96, 5.5, {Slot(12, 1, 4, 1)});
        result(3, 0.94, 3.0, {Slot(0, 0, 1, 2)});
        table.count = 4;
        dc.PutResults(std::move(table));
    }

    // The state Prepare1Res leaves for a two-factor result; protein 2 has no value for X1.
    void DefineResult()
    {
        // Counts from 0, so 1 stands for two factors.
        dc.iCurNumberFactor = 1;
        dc.factorSlot[0] = Slot(0, 0, 1, 3);
        dc.factorSlot[1] = Slot(12, 1, 4, 2);
        // Values are stored factor by factor with room for all 6 proteins: factor f of protein i
        // is at 6 * f + i. The missing flags use the same layout.
        dc.factorValues.assign(kMaxFactors * 6, 0.0);
        dc.missing.assign(kMaxFactors * 6, 0);
        const double x1[] = {1.25, 0.0, 3.0, 2.0, -1.5, 4.0};
        const double x2[] = {10.0, 20.0, -5.0, 0.0, 8.0, 7.5};
        for (int i = 0; i < 6; ++i) {
            dc.factorValues[i] = x1[i];
            dc.factorValues[6 + i] = x2[i];
        }
        // Index 1 is the first factor of the second protein. The 0.0 in x1 at that place only
        // fills the gap and must not be printed as a value.
        dc.missing[1] = 1;
        // The intercept comes first, then one coefficient per factor. The inactive sixth protein
        // is thus predicted as 0.5 + 1.0 * 4.0 + 0.1 * 7.5 = 5.25, the figure expected in the
        // activity prediction.
        dc.coef = {0.5, 1.0, 0.1};
        dc.coefLow = {-1.25, 0.5, -0.2};
        dc.coefHigh = {2.25, 1.5, 0.4};
        dc.student = {1.1, 4.25, 0.5};
        dc.coefConfidence = {0.512, 0.853, 0.296};
        dc.dFisher = 3.5;
        dc.dTrust = 0.8126;
        // Five active proteins less the one with a missing value. The activities, fitted values
        // and regression rows below skip that protein, so row 1 belongs to the third protein, not
        // the second.
        dc.rowCount = 4;
        dc.dRealAct = {1.5, 10.0, 4.0, 2.125, 0.0, 0.0, 0.0};
        // These agree with the coefficients and rows above: the first is 0.5 + 1.0 * 1.25 + 0.1 *
        // 10.0 = 2.75, the last 0.5 - 1.5 + 0.8 = -0.2.
        dc.fitted = {2.75, 3.0, 2.5, -0.2};
        // Only 4 rows are used, yet the second factor still starts at 6, the number of proteins,
        // and not at rowCount.
        dc.regX.assign(kMaxFactors * 6, 0.0);
        const double rows1[] = {1.25, 3.0, 2.0, -1.5};
        const double rows2[] = {10.0, -5.0, 0.0, 8.0};
        for (int r = 0; r < 4; ++r) {
            dc.regX[r] = rows1[r];
            dc.regX[6 + r] = rows2[r];
        }
    }
};

TEST_F(Reports, TableReportLayout)
{
    DefineTable();
    TableReportOptions options;
    options.header = Header();
    options.statistics = false;
    options.minimalProbability = 0.95;
    EXPECT_EQ(dc.TableReport(dir.file("study.res"), options, when), Fixture("table_report.res"));
}

TEST_F(Reports, OneResultReportLayout)
{
    DefineResult();
    OneResultReportOptions options;
    options.header = Header();
    options.statistics = false;
    EXPECT_EQ(dc.OneResultReport(dir.file("study.res"), options, when), Fixture("one_result_report.res"));
}

TEST_F(Reports, SwitchedOffPartsAreLeftOut)
{
    DefineTable();
    TableReportOptions table;
    table.header = {false, false, false, ""};
    table.listOfSequences = table.setsOfFactors = table.gapMode = false;
    table.number = table.fisher = table.site = table.property = table.statistics = false;
    // With no lower limit the 0.940 result is printed too, unlike in the layout test, where 0.95
    // is asked for.
    table.minimalProbability = 0.0;
    EXPECT_EQ(dc.TableReport("x.res", table, when),
              "\n\n\n\n   TABLE OF RESULTS\n  P        Function             \n"
              " 0.990     Average for site          \n"
              " 0.970  A-helix Periodicity Moment          \n"
              "                      Maximum for spatial site          \n"
              " 0.960  Maximum for spatial site          \n"
              " 0.940     Average for site          \n\n\n\n");

    DefineResult();
    OneResultReportOptions one;
    one.header = {false, false, false, ""};
    one.number = one.name = one.measured = one.fragment = one.factorValue = false;
    one.fisher = one.probability = one.correlation = one.gapMode = one.factors = false;
    one.variance = one.coefficients = one.projections = one.statistics = false;
    // The second factor's line is still begun, though none of its columns is on.
    const std::string next = "\n" + std::string(46, ' ') + "\n";
    // The second protein shows None because its first factor is missing, while the count of
    // analysed sequences stays at 4. The sixth protein appears only under the prediction.
    EXPECT_EQ(dc.OneResultReport("x.res", one, when),
              "\n\nAll statistics are calculated with 95% confidence level\n\n"
              "                            Activity\n  Calculated\n"
              "    2.750   " + next + "   None     " + next + "    3.000   " + next + "    2.500   " + next +
                  "   -0.200   " + next +
                  "Number of analysed sequences : 4\n"
                  "Activity prediction:\n                            Activity\n  Predicted \n    5.250   " +
                  next + "Regression equation :Y =   0.50+   1.00*X1+   0.10*X2\n\n\n\n");
}

TEST_F(Reports, SpatialSitesOfSpatialFactorsWithAStructure)
{
    DefineResult(); // factor 2 is a spatial function over columns 5-6
    // One view unit per angstrom. Column 1 lies near column 5 and column 8 near column 6,
    // so the spatial site falls into three runs of columns.
    const double x[] = {40, 100, 200, 300, 40, 50, 500, 53};
    const double y[] = {3, 0, 0, 0, 0, 0, 0, 0};
    StructurePart model;
    // The site table shows this as "lysozyme", without directory and extension.
    model.file = dir.file("lysozyme.pdb");
    model.residueCount = 8;
    model.caX.assign(x, x + 8);
    model.caXStereo = model.caX;
    model.caY.assign(y, y + 8);
    model.caZ.assign(8, 0.0);
    model.drawOrder.assign(8, 0);
    model.viewScale = 1;
    FamilyPart family = dc.family();
    // One residue for each alignment column, so the runs 1, 5-6 and 8 pick M, GR and E for the
    // structure's line.
    family.structSeq = "MKVFGRCE";
    dc.PutFamily(family);
    SettingsPart settings = dc.settings();
    // Columns 1 and 8 are each 3 away from a column of the factor and fall inside the radius. The
    // nearest of the others, column 2, is 50 away from column 6.
    settings.cutoffRadius = 5;
    dc.PutSettings(settings);
    dc.PutStructure(model);
    dc.neighbourFlags.assign(static_cast<std::size_t>(dc.family().alignLength), 0);
    dc.neighbourFlags[2] = 1; // the 3D window's own marks must survive the report
    // Copied before the report is made, so that the comparison at the end can notice a mark that
    // was changed or cleared.
    const std::vector<int> viewMarks = dc.neighbourFlags;

    OneResultReportOptions options;
    options.header = Header();
    const std::string text = dc.OneResultReport("x.res", options, when);
    const std::string runs = "\n" + std::string(25, ' ') + "[  1-  1]  [  5-  6]  [  8-  8]  \n";
    // The inactive sixth protein has no line here. The gap of the second protein is in column 3,
    // outside the site, so it does not show.
    const std::string site = "\nCutoff radius: 5\nFilter: CA atoms\n\nSpatial site for 2 factor:\n" + runs +
                             "Struc lysozyme           M          GR         E          \n"
                             "    1 first protein      A          FG         I          \n"
                             "    2 a rather long prot A          FG         I          \n"
                             "    3 third              K          PQ         S          \n"
                             "    4 fourth             A          LM         P          \n"
                             "    5 fifth              T          AC         E          \n\n";
    const std::size_t at = text.find(site);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.rfind("Used factors", at), text.find("Used factors"));
    // The section must end exactly where the Fisher line begins, with nothing printed in between.
    EXPECT_EQ(text.find("\nFisher's statistic"), at + site.size());
    EXPECT_EQ(dc.neighbourFlags, viewMarks);

    // All atoms: the filter line stands alone; without the structure the section is left out.
    dc.SetShowAtoms(0);
    // With CA atoms a blank line separates the filter from the site heading. Here a single line
    // break does, and the searched text pins that difference.
    EXPECT_NE(dc.OneResultReport("x.res", options, when).find("Filter: All atoms\nSpatial site for 2 factor:\n"),
              std::string::npos);
    dc.PutStructure({});
    EXPECT_EQ(dc.OneResultReport("x.res", options, when).find("Cutoff radius"), std::string::npos);
}

TEST_F(Reports, DataIsNeverReadAsAFormat)
{
    FamilyPart family = dc.family();
    // Used as a printf format, %s would read an argument that was not passed and %n would write
    // through one. The name has to come out unchanged.
    family.seq[0].name = "%s%n%d 100%";
    dc.PutFamily(family);
    PropertyTablePart table = dc.properties();
    table.names[0] = "%n%n";
    dc.PutPropertyTable(table);
    DefineTable();
    TableReportOptions options;
    const std::string text = dc.TableReport("x.res", options, when);
    EXPECT_NE(text.find("   1    1.500  1   %s%n%d 100%\n"), std::string::npos);
    EXPECT_NE(text.find("Property: %n%n\n"), std::string::npos);
}

TEST_F(Reports, ReportsAreAppendedToTheFile)
{
    DefineTable();
    TableReportOptions options;
    const std::string path = dir.file("study.res");
    dir.write("study.res", "earlier work\n");
    const std::string text = dc.TableReport(path, options, when);
    ASSERT_TRUE(AppendOutputFile(path, text));
    ASSERT_TRUE(AppendOutputFile(path, text));
    // The file holds the text exactly twice after two appends, so TableReport itself wrote nothing
    // to the path it was given.
    EXPECT_EQ(dir.read("study.res"), "earlier work\n" + text + text);
    // A directory that does not exist is reported by the return value.
    EXPECT_FALSE(AppendOutputFile(dir.file("no-such-directory/study.res"), text));
}

} // namespace
