// The factor matrix of a result as CSV, and the frames of the selected result.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "analysis/FactorNames.h"
#include "analysis/ResultStatistics.h"
#include "analysis/ResultsCsv.h"
#include "analysis/ResultRows.h"
#include "results/FactorMatrixCsv.h"
#include "results/ResultCsvFiles.h"
#include "results/ResultFrames.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Splits CSV text into records of fields (RFC 4180: quoted fields, doubled quotes, CRLF).
std::vector<std::vector<std::string>> ReadCsv(const std::string& text)
{
    // Starting with one record of one empty field means back().back() is a valid place to append
    // from the first character on.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The second quote of a pair is consumed here by ++i, so it cannot be taken for the
            // closing quote: "a""b" reads as a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') records.back().back() += text[++i];
            else if (c == '"') quoted = false;
            else records.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Steps over the line feed. A lone CR or LF does not come here but is kept as part of
            // the field.
            ++i;
            records.emplace_back(1);
        } else {
            records.back().back() += c;
        }
    }
    // The CRLF that ends the last line has already opened a new record, which is dropped here. An
    // empty text therefore gives no records, and a text without a final CRLF keeps its last one.
    if (records.back() == std::vector<std::string>(1)) records.pop_back();
    return records;
}

class ResultFiles : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    // Declared after ui because it is built on it, and members are destroyed in reverse order.
    DataCommon dc{ui};

    // The tests need at least two kept results. A fatal failure here keeps the test body from
    // running on an empty table.
    void SetUp() override { ASSERT_GT(RunTwoSetAnalysis(dc), 1); }
};

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBeAndNumbersReadBackExactly)
{
    EXPECT_EQ(CsvField("alpha"), "alpha");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    // Compared for equality, not nearness: the text must carry enough digits to give back the same
    // double.
    for (double value : {0.1, -1.0 / 3.0, 6.02214076e23, 1e-300}) EXPECT_EQ(std::stod(CsvNumber(value)), value);
}

TEST_F(ResultFiles, FactorMatrixHoldsEveryProteinOfTheFit)
{
    FamilyPart family = dc.family();
    // The comma and the quotes force the name through the quoting rules, and the comparison of
    // r[0] below shows that it survives them.
    family.seq[1].name = "beta, \"the second\"";
    dc.PutFamily(family);
    // Has to come before the extras are filled, since their length follows dc.rowCount, and before
    // the fitted and factor values are read below.
    ASSERT_EQ(dc.Prepare1Res(0), 1);
    FactorMatrixExtras extras{{"1:1-2:Average for site:Place in table", "2:5-5:Average for site:Irregular scale"}, {}, {}};
    // The values differ from row to row, so a matrix that shifted its rows or swapped the two
    // columns would not pass.
    for (int i = 0; i < dc.rowCount; ++i) {
        extras.leverage.push_back(0.1 * i);
        extras.cooksDistance.push_back(0.01 * i);
    }
    const auto records = ReadCsv(FactorMatrixCsv(dc, extras));
    // The grayed protein is not in the fit: it comes last, predicted.
    EXPECT_EQ(dc.rowCount, 8);
    // The header, the eight rows of the fit and the one grayed protein: 10 records.
    ASSERT_EQ(records.size(), static_cast<std::size_t>(dc.rowCount) + 2);
    EXPECT_EQ(records[0], (std::vector<std::string>{"protein", "group", "activity", extras.factorNames[0],
                                                    extras.factorNames[1], "calculated", "residual", "leverage",
                                                    "cooks_distance", "outside_domain"}));
    const std::vector<std::string>& grayed = records.back();
    ASSERT_EQ(grayed.size(), 10u);
    EXPECT_EQ(grayed[0], dc.family().seq[8].name);
    EXPECT_EQ(grayed[1], "0");
    EXPECT_EQ(std::stod(grayed[5]), CalculatedActivity(dc, 8));
    EXPECT_EQ(std::stod(grayed[6]), dc.family().seq[8].activity - CalculatedActivity(dc, 8));
    EXPECT_EQ(grayed[8], "");
    // The limit is three times the mean leverage. With two factors and the constant there are 3
    // coefficients, so eight rows give 3.0 * 3 / 8 = 1.125.
    EXPECT_EQ(grayed[9], std::stod(grayed[7]) > 3.0 * 3 / dc.rowCount ? "true" : "false");
    for (int row = 0; row < dc.rowCount; ++row) {
        const std::vector<std::string>& r = records[row + 1];
        ASSERT_EQ(r.size(), 10u);
        EXPECT_EQ(r[9], "false");
        EXPECT_EQ(r[0], dc.family().seq[row].name);
        EXPECT_EQ(r[1], "1");
        EXPECT_EQ(std::stod(r[2]), dc.family().seq[row].activity);
        EXPECT_EQ(std::stod(r[3]), dc.factorValues[row]);
        // Factor values lie one factor after the other, seqCount apart and not rowCount, because
        // grayed proteins have places there too.
        EXPECT_EQ(std::stod(r[4]), dc.factorValues[dc.family().seqCount + row]);
        EXPECT_EQ(std::stod(r[5]), dc.fitted[row]);
        EXPECT_EQ(std::stod(r[6]), dc.family().seq[row].activity - dc.fitted[row]);
        EXPECT_EQ(std::stod(r[7]), extras.leverage[row]);
        EXPECT_EQ(std::stod(r[8]), extras.cooksDistance[row]);
    }
}

TEST_F(ResultFiles, OneMatrixBesideTheReportPerKeptResult)
{
    const std::string report = dir.file("study.res");
    // What an earlier, longer run left beside the report goes; what is not one of its
    // matrices stays.
    const std::string earlier = "study-" + std::to_string(dc.results().count + 1) + ".csv";
    // Each name misses the pattern in one way: a leading zero, a letter after the number, another
    // stem, another extension.
    const std::vector<std::string> others = {"study-01.csv", "study-1b.csv", "other-9.csv", "study-9.txt"};
    for (const std::string& name : others) dir.write(name, "kept");
    dir.write(earlier, "an earlier run");
    // The name fits the pattern, but it belongs to a directory, which must neither be removed nor
    // make the call fail.
    std::filesystem::create_directory(dir.file("study-99.csv"));
    std::string failed, why;
    ASSERT_TRUE(WriteResultMatrices(dc, report, failed, why)) << why;
    EXPECT_FALSE(std::filesystem::exists(dir.file(earlier)));
    for (const std::string& name : others) EXPECT_EQ(dir.read(name), "kept") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("study-99.csv")));
    for (int r = 1; r <= dc.results().count; ++r) {
        const auto records = ReadCsv(ReadFile(dir.file("study-" + std::to_string(r) + ".csv")));
        ASSERT_EQ(records.size(), 10u) << r; // eight proteins of the fit, one grayed predicted
        // Results count from 0 here but from 1 in the file names. Preparing the result puts its
        // slots and its fit into dc, which the factor names and the statistics below are read
        // from.
        ASSERT_EQ(dc.Prepare1Res(r - 1), 1);
        EXPECT_EQ(records[0][3], FactorName(dc, dc.slotSet[0], dc.factorSlot[0]));
        EXPECT_EQ(records[0][4], FactorName(dc, dc.slotSet[1], dc.factorSlot[1]));
        // The leverages are the hat matrix's diagonal: they add up to k + 1; the largest
        // Cook's distance is the one the statistics report.
        double leverages = 0, mostCooks = 0;
        for (std::size_t row = 1; row + 1 < records.size(); ++row) { // the last is the grayed one
            leverages += std::stod(records[row][7]);
            mostCooks = std::max(mostCooks, std::stod(records[row][8]));
        }
        // Two factors and the constant make k + 1 = 3.
        EXPECT_NEAR(leverages, 3.0, 1e-9) << r;
        EXPECT_NEAR(mostCooks, StatisticsOfFitInHand(dc).maxCooksDistance, 1e-12) << r;
    }
    // A directory that is not there: the file is named, with the reason.
    EXPECT_FALSE(WriteResultMatrices(dc, dir.file("missing/study.res"), failed, why));
    // The name reported is that of the first matrix, not of the report that was passed in.
    EXPECT_EQ(failed, dir.file("missing/study-1.csv"));
    EXPECT_EQ(why, "No such file or directory");
}

TEST_F(ResultFiles, SelectedResultsFramesAreColouredUntilTheTableIsLost)
{
    ResultRecord result;
    // This is the index of the last slot in use, not a count: slots 0 and 1 both give a frame.
    result.lastFactor = 1;
    result.slot[0].frameBegin = 1;
    result.slot[0].frameSize = 2;
    result.slot[1].frameBegin = 4;
    result.slot[1].frameSize = 1;
    ShowResultFrames(dc, ResultFrames(result));
    // The end is one past the last column: begin 1 with size 2 gives {1, 3}, begin 4 with size 1
    // gives {4, 5}.
    EXPECT_EQ(dc.results().highlightedFrames, (std::vector<Site>{{1, 3}, {4, 5}}));
    // Sites 0-3, 3-4 and 4-6 (current 0): the frames are coloured over them.
    dc.SelectSite(0);
    dc.PrepareToDrawFrag();
    // Each segment runs up to the start of the next. Column 0 keeps the current site's colour, the
    // frame takes 1 and 2, the second site shows at 3, the other frame takes 4, the rest of the
    // third site is 5, and 6 lies outside the sites.
    EXPECT_EQ(dc.segments, (std::vector<Segment>{{0, kCurrentSiteColumn}, {1, kResultFrameColumn}, {3, kSiteColumn},
                                                  {4, kResultFrameColumn}, {5, kSiteColumn}, {6, kPlainColumn}}));
    // The answer must be waiting before Warning asks. Once the loss of the results is agreed to,
    // their highlighted frames have to go as well.
    ui.answers = {MsgAnswer::Ok};
    ASSERT_EQ(dc.Warning(), 1);
    EXPECT_TRUE(dc.results().highlightedFrames.empty());
}

} // namespace
