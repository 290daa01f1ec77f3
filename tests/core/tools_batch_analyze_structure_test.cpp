// kelmor-batch analyze on a project whose family names a structure: the spatial site
// functions enter the run and give what the workspace's own run gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/ResultStatistics.h"
#include "analysis/StatisticTexts.h"
#include "support/BatchTool.h"
#include "support/HelixProject.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// The screen table's title line, which the reference tables do not hold.
void EraseTableTitles(std::string& out)
{
    const std::string titles = "   N     Fisher      P    p-value   adj R\u00b2       Q\u00b2   Factors\n";
    const std::size_t at = out.find(titles);
    ASSERT_NE(at, std::string::npos) << out;
    out.erase(at, titles.size());
}

namespace fs = std::filesystem;

class BatchAnalyzeStructure : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override { WriteHelixProject(dir); }

    void WriteProject(const std::string& moreStructureSettings) { WriteHelixProjectFile(dir, moreStructureSettings); }

    // The workspace's own step-by-step run on the project, printed as kelmor-batch prints it.
    std::string ReferenceTable()
    {
        ScriptedUserInterface ui;
        DataCommon dc{ui};
        dc.OpenProject(dir.file("helix.cfg"));
        EXPECT_EQ(dc.structure().residueCount, 12);
        std::string text;
        EXPECT_EQ(dc.InitCalc(text), 1) << text;
        long long combinations = 1;
        while (dc.MainCalc(text) == 1) ++combinations;
        dc.OutFromCalc();
        std::ostringstream table;
        table << dc.results().count << " results kept of " << combinations << " combinations\n";
        for (int r = 0; r < dc.results().count; ++r) {
            ResultStatistics s;
            EXPECT_TRUE(StatisticsOfResult(dc, r, s));
            char head[128];
            std::snprintf(head, sizeof head, " %3d %10.3f  %5.3f  %9s  %7.3f  %7.3f   ", r + 1, dc.results().records[r].fisher,
                          dc.results().records[r].confidence, PValueText(s.logP).c_str(), s.adjustedR2, s.q2);
            table << head;
            for (int j = 0; j <= dc.results().records[r].lastFactor; ++j)
                table << (j > 0 ? std::string(54, ' ') : "") << dc.FactorDescription(dc.results().records[r].slot[j]) << '\n';
            // The same fit under other factors below it, each begun by "= ".
            for (const ResultRecord& other : dc.results().equivalentFits[static_cast<std::size_t>(r)])
                for (int j = 0; j <= other.lastFactor; ++j)
                    table << std::string(54, ' ') << (j == 0 ? "= " : "  ") << dc.FactorDescription(other.slot[j]) << '\n';
        }
        return table.str();
    }
};

TEST_F(BatchAnalyzeStructure, SpatialFactorsEnterTheRunAndTheReports)
{
    const std::string expected = ReferenceTable();
    ASSERT_NE(expected.find("3D:["), std::string::npos) << expected; // spatial factors were kept
    ASSERT_NE(expected.find("= 3D:["), std::string::npos) << expected; // and the same fit under other names

    for (const char* threads : {" --threads 3", ""}) {
        ASSERT_EQ(RunBatch(std::string("analyze helix.cfg --details") + threads), 0) << dir.read("errors.txt");
        std::string out = dir.read("out.txt");
        EraseTableTitles(out);
        EXPECT_EQ(out, expected) << threads;
    }

    // Each one-result report of a spatial factor shows its spatial site over the structure.
    const std::string report = dir.read("helix.res");
    EXPECT_NE(report.find("\nCutoff radius: 7\n"), std::string::npos);
    EXPECT_NE(report.find("Struc helix              "), std::string::npos);
    EXPECT_NE(report.find("Filter: CA atoms\n"), std::string::npos);
}

// The atom mode chosen in the program and saved in the project is the one the batch run uses.
TEST_F(BatchAnalyzeStructure, TheProjectsAtomModeIsUsedAndReported)
{
    struct Case {
        const char* mode;
        const char* filter;
    };
    for (const Case& c : {Case{"0", "Filter: All atoms\n"}, Case{"2", "Filter: CA&CB atoms\n"}}) {
        SCOPED_TRACE(c.mode);
        WriteProject(std::string("TypeOfAtomUseInCalcRadius=") + c.mode + "\nprReadResid=1\n");
        fs::remove(dir.file("helix.res"));
        const std::string expected = ReferenceTable();
        ASSERT_EQ(RunBatch("analyze helix.cfg --details"), 0) << dir.read("errors.txt");
        std::string out = dir.read("out.txt");
        EraseTableTitles(out);
        EXPECT_EQ(out, expected);
        EXPECT_NE(dir.read("helix.res").find(c.filter), std::string::npos);
    }
}

// A structure file that lost a residue since the family was saved: the run goes on with the
// row laid again, and says so, naming the file and the first residue that differs.
TEST_F(BatchAnalyzeStructure, AStructureThatChangedIsWarnedOf)
{
    fs::rename(dir.file("helix-lost.pdb"), dir.file("helix.pdb"));
    ASSERT_EQ(RunBatch("analyze helix.cfg"), 0) << dir.read("errors.txt");
    EXPECT_NE(dir.read("errors.txt").find("The structure helix.pdb no longer matches the structure row stored in the "
                                          "family: residue 6 of the file is LYS A   7, the row holds L."),
              std::string::npos)
        << dir.read("errors.txt");
}

} // namespace
