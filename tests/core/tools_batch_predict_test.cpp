// kelmor-batch predict and scan on a project with a structure, against the factor matrix
// that analyze --details writes and against each other.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/BatchTool.h"
#include "support/HelixProject.h"
#include "support/TempDir.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// A CSV whose quoted fields hold no quotes nor line ends, header included, CRLF line ends.
Table ReadCsv(const std::string& text)
{
    Table rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline removes the line feed only. A carriage return left in place would stick to the
        // last field, and the header comparisons would fail on "in_domain".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Starting with one empty field keeps fields.back() valid from the first character on.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (char c : line) {
            // Quotes switch the state and are not stored, so "a,b",2 is read as the two fields a,b
            // and 2.
            if (c == '"') quoted = !quoted;
            else if (c == ',' && !quoted) fields.emplace_back();
            else fields.back() += c;
        }
        rows.push_back(fields);
    }
    return rows;
}

// Searches the header row, so the table needs at least one row. An unknown name marks the test as
// failed but lets it go on with column 0.
std::size_t ColumnOf(const Table& table, const std::string& name)
{
    for (std::size_t c = 0; c < table.front().size(); ++c)
        if (table.front()[c] == name) return c;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

class BatchPredict : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override { WriteHelixProject(dir); }
};

TEST_F(BatchPredict, TheOwnFamilyGivesTheCalculatedActivitiesAndAMutantItsScanRow)
{
    // This run comes first because it writes helix-1.csv, the matrix that the prediction for
    // result 1 is compared with.
    ASSERT_EQ(RunBatch("analyze helix.cfg --details --quiet"), 0) << dir.read("errors.txt");
    const Table matrix = ReadCsv(dir.read("helix-1.csv"));
    ASSERT_EQ(RunBatch("predict helix.cfg --result 1 --family helix.nsa --out predicted.csv --quiet"), 0)
        << dir.read("errors.txt");
    const Table predicted = ReadCsv(dir.read("predicted.csv"));
    // Pins the column order, since the code below picks predicted, leverage and in_domain by the
    // fixed indexes 1, 4 and 5.
    ASSERT_EQ(predicted.front(), (std::vector<std::string>{"name", "predicted", "lower", "upper", "leverage", "in_domain"}));
    ASSERT_EQ(predicted.size(), 17u); // the sixteen variants
    const std::size_t calculated = ColumnOf(matrix, "calculated"), leverage = ColumnOf(matrix, "leverage");
    int compared = 0;
    // Rows are paired by name, not by position, so the two tables may differ in order and the
    // prediction may hold more proteins than the matrix. Both loops start at 1 to pass over the
    // header.
    for (std::size_t m = 1; m < matrix.size(); ++m)
        for (std::size_t p = 1; p < predicted.size(); ++p) {
            if (predicted[p][0] != matrix[m][0]) continue;
            EXPECT_NEAR(std::strtod(predicted[p][1].c_str(), nullptr), std::strtod(matrix[m][calculated].c_str(), nullptr), 1e-9);
            EXPECT_NEAR(std::strtod(predicted[p][4].c_str(), nullptr), std::strtod(matrix[m][leverage].c_str(), nullptr), 1e-9);
            ++compared;
        }
    // A name that found no partner would simply be skipped above; the count makes it a failure.
    EXPECT_EQ(compared, static_cast<int>(matrix.size()) - 1);

    ASSERT_EQ(RunBatch("scan helix.cfg --result 1 --protein v01 --quiet"), 0) << dir.read("errors.txt");
    const Table scan = ReadCsv(dir.read("out.txt"));
    ASSERT_EQ(scan.front(), (std::vector<std::string>{"column", "residue", "variant", "predicted", "delta", "in_domain"}));
    ASSERT_GT(scan.size(), 20u);
    for (std::size_t r = 1; r < scan.size(); ++r)
        if (scan[r][1] == scan[r][2]) {
            // Putting a residue in its own place changes nothing, so the delta has to be exactly
            // zero, with no tolerance.
            EXPECT_EQ(std::strtod(scan[r][4].c_str(), nullptr), 0.0) << r;
        }
    // The substitution of the largest change, written as a family, predicts the scan's row.
    std::size_t best = 1;
    // Compares sizes without sign, so a large drop counts as much as a large rise. Among equal
    // changes the first row stays.
    for (std::size_t r = 1; r < scan.size(); ++r)
        if (std::fabs(std::strtod(scan[r][4].c_str(), nullptr)) > std::fabs(std::strtod(scan[best][4].c_str(), nullptr)))
            best = r;
    std::string mutant = "ALKEALKEALKE";
    // The scan counts columns from 1 and the string from 0, so column 3 changes mutant[2].
    mutant[std::stoul(scan[best][0]) - 1] = scan[best][2][0];
    dir.write("mutant.fa", ">mutant\n" + mutant + "\n");
    ASSERT_EQ(RunBatch("predict helix.cfg --result 1 --family mutant.fa --quiet"), 0) << dir.read("errors.txt");
    const Table one = ReadCsv(dir.read("out.txt"));
    ASSERT_EQ(one.size(), 2u);
    // Compared as text: predict and scan have to print the same digits for the same protein, not
    // merely close values.
    EXPECT_EQ(one[1][1], scan[best][3]);
    EXPECT_EQ(one[1][5], scan[best][5]);
}

TEST_F(BatchPredict, RefusalsNameTheirReason)
{
    dir.write("short.fa", ">short\nALKEALKEAL\n");
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    // Status 2 goes with a wrong command line: a missing or misplaced option, or rank 0. Status 1
    // goes with a well-formed command that fails on its data or its output, such as short.fa with
    // 10 columns against 12, a rank past the last result, or a directory that does not exist.
    for (const Case& c : {
             Case{"predict helix.cfg --family helix.nsa", 2, "no --result given"},
             Case{"predict helix.cfg --result 0 --family helix.nsa", 2, "--result takes the rank"},
             Case{"scan helix.cfg --result 1", 2, "no --protein given"},
             Case{"predict helix.cfg --result 1 --family helix.nsa --table t.csv", 2, "belong to analyze"},
             Case{"predict helix.cfg --result 1 --family short.fa", 1,
                  "protein short has 10 alignment columns, the project's alignment 12"},
             Case{"predict helix.cfg --result 999 --family helix.nsa", 1, "there is no result 999"},
             Case{"scan helix.cfg --result 1 --protein nobody", 1, "the family has no protein nobody"},
             Case{"scan helix.cfg --result 1 --protein v01 --out nodir/x.csv", 1, "cannot write"},
         }) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(RunBatch(std::string(c.arguments) + " --quiet"), c.status);
        EXPECT_NE(dir.read("errors.txt").find(c.message), std::string::npos) << dir.read("errors.txt");
        // A refused command prints nothing on standard output, so a caller that pipes the table
        // never gets part of one.
        EXPECT_EQ(dir.read("out.txt"), "");
    }
}

} // namespace
