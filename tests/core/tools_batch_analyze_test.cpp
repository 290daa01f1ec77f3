// kelmor-batch analyze on the sample project.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "analysis/Provenance.h"
#include "analysis/Sha256.h"
#include "analysis/AnalysisPreconditions.h"
#include "support/BatchTool.h"
#include "support/SampleProject.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

namespace fs = std::filesystem;

// Counts by resuming the search one character past each hit, so overlapping occurrences count too:
// "aa" is found twice in "aaa". Text without the part gives 0.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A report without the lines that carry the date (and time) of writing, dd/mm/yyyy, and
// without the provenance block, which names the call.
std::string WithoutDates(const std::string& report)
{
    // Slides a ten-character window over the line and compares it with the shape, where d takes a
    // digit and / only itself. Only the shape counts, so 99/99/9999 also marks a line as dated. A
    // line shorter than ten characters never enters the loop and is kept.
    auto dated = [](const std::string& line) {
        static const std::string kShape = "dd/dd/dddd";
        for (std::size_t at = 0; at + kShape.size() <= line.size(); ++at) {
            bool fits = true;
            for (std::size_t i = 0; i < kShape.size() && fits; ++i) {
                const char c = line[at + i];
                // The cast matters because the reports hold non-ASCII text such as the superscript
                // in R², whose bytes may be negative as char, and isdigit is undefined for such
                // values.
                fits = kShape[i] == '/' ? c == '/' : std::isdigit(static_cast<unsigned char>(c)) != 0;
            }
            if (fits) return true;
        }
        return false;
    };
    // These lines are known by how they begin. The call line has to go before reports are
    // compared, since it repeats the arguments and so differs between runs with different thread
    // counts.
    auto provenance = [](const std::string& line) {
        for (const char* start : {"Kelmor ", "Date: ", "Call: ", "Family: ", "Properties: ", "Structure: "})
            if (line.starts_with(start)) return true;
        return false;
    };
    std::istringstream in(report);
    std::string line, kept;
    while (std::getline(in, line))
        if (!dated(line) && !provenance(line)) kept += line + '\n';
    // Each kept line gets a newline back, even a last one that had none. Compare the result only
    // with text that went through this function as well.
    return kept;
}

// GoogleTest builds a new fixture for each test, so every test starts from its own directory and
// appended reports cannot carry over from one test to the next. Within a test the directory is
// shared by all its runs.
class BatchAnalyze : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override
    {
        // The tests work on copies because the tool writes its report beside the project.
        // copy_file throws if a sample is absent, which fails the test before its body runs.
        for (const char* name : {"sample.cfg", "peptides.nsa", "aaindex.ppt"})
            fs::copy_file(SampleDirectory() / name, dir.path() / name);
    }
};

TEST_F(BatchAnalyze, RunsTheProjectAndAppendsTheReportsBesideIt)
{
    // Taken before the run, so that the comparison further down can show the project file was left
    // byte for byte as it was.
    const std::string project = ReadFile(dir.path() / "sample.cfg");
    ASSERT_EQ(RunBatch("analyze sample.cfg --details"), 0) << dir.read("errors.txt");

    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("49 results kept of 4094 combinations\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n   1 "), std::string::npos) << out;
    EXPECT_EQ(dir.read("errors.txt"), ""); // no progress line without a terminal

    // The report goes to the family's name with .res beside the project, opened by the
    // version, the call and the inputs' hashes.
    const std::string report = dir.read("peptides.res");
    // rfind with position 0 can match only at the very start, so this is a prefix test that does
    // not search the whole report.
    EXPECT_EQ(report.rfind("Kelmor " + KelmorVersion() + "\nDate: ", 0), 0u) << report.substr(0, 300);
    // Matched as one string, so the order of the lines and the blank line closing the block are
    // checked too. The call keeps the project name as typed, while the inputs appear with their
    // directory. The hashes are computed here from the same files.
    EXPECT_NE(report.find("\nCall: kelmor-batch analyze sample.cfg --details\nFamily: " +
                          (dir.path() / "peptides.nsa").string() + "  SHA-256 " +
                          Sha256Hex(ReadFile(dir.path() / "peptides.nsa")) + "\nProperties: " +
                          (dir.path() / "aaindex.ppt").string() + "  SHA-256 " +
                          Sha256Hex(ReadFile(dir.path() / "aaindex.ppt")) + "\nStructure: none\n\n"),
              std::string::npos)
        << report.substr(0, 600);
    EXPECT_EQ(Count(report, "\nCall: "), 1u);
    EXPECT_EQ(Count(report, "   TABLE OF RESULTS\n"), 1u);
    // One per kept result, as the run was given --details. The runs without that option further
    // down must give 0.
    EXPECT_EQ(Count(report, "All statistics are calculated with 95% confidence level"), 49u);
    // The family name stands on a line of its own once more than there are results: 49 + 1.
    EXPECT_EQ(Count(report, "\npeptides\n\n"), 50u);
    // Every result with its statistics, in the table and in each description.
    EXPECT_EQ(Count(report, "   STATISTICS OF THE RESULTS\n"), 1u);
    EXPECT_EQ(Count(report, "Combinations tried : 4094\n"), 1u);
    EXPECT_EQ(Count(report, "\nExact p-value :"), 49u);
    EXPECT_EQ(Count(report, "\nCoefficient of determination R\u00b2 :"), 49u);

    // The project is read, never written; the tool's own settings stay in its private directory.
    EXPECT_EQ(ReadFile(dir.path() / "sample.cfg"), project);
    EXPECT_FALSE(fs::exists(dir.path() / "kelmor.cfg"));

    // A second run appends.
    ASSERT_EQ(RunBatch("analyze sample.cfg --report study.res"), 0);
    // The same command again on the same report: two tables of results show that the second run
    // added to the file and did not start it afresh.
    ASSERT_EQ(RunBatch("analyze sample.cfg --report study.res"), 0);
    EXPECT_EQ(Count(dir.read("study.res"), "   TABLE OF RESULTS\n"), 2u);
    EXPECT_EQ(Count(dir.read("study.res"), "All statistics"), 0u);
}

TEST_F(BatchAnalyze, TableHasOneCsvRowPerKeptResultInTableOrder)
{
    ASSERT_EQ(RunBatch("analyze sample.cfg --table results.csv"), 0) << dir.read("errors.txt");
    std::istringstream table(dir.read("results.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(table, line));
    // getline removes the newline but leaves the carriage return, so the expected header ends in
    // \r: the table uses CRLF line ends.
    EXPECT_EQ(line, "rank,F,confidence,p_value,bonferroni_p,familywise_p,r2,adj_r2,q2_loo,residual_mean_square,"
                    "max_cooks_distance,n,k,factors,log10_p,log10_bonferroni_p,equivalent_fits,q2_ext,rmsep,n_ext,"
                    "complete\r");
    int rank = 0;
    // Starts at 0 so that the first row passes whatever its p-value. Equal neighbours pass as
    // well, since the check is "not less than".
    double lastP = 0;
    while (std::getline(table, line)) {
        ++rank;
        ASSERT_TRUE(line.starts_with(std::to_string(rank) + ",")) << line;
        EXPECT_TRUE(line.ends_with("\r")) << line;
        // Among results at confidence 1 (first in the table) the p-values rise.
        std::istringstream fields(line);
        std::string rankField, fisher, confidence, p;
        std::getline(fields, rankField, ',');
        std::getline(fields, fisher, ',');
        std::getline(fields, confidence, ',');
        std::getline(fields, p, ',');
        if (confidence == "1") {
            EXPECT_GE(std::stod(p), lastP) << line;
        }
        lastP = std::stod(p);
    }
    // The header was read before the loop, so this counts result rows only and must equal the
    // number of results in the listing.
    EXPECT_EQ(rank, 49);

    // A table that cannot be written fails the run and leaves nothing behind.
    EXPECT_EQ(RunBatch("analyze sample.cfg --table no-such-directory/x.csv"), 1);
    EXPECT_NE(dir.read("errors.txt").find("cannot write the table"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "no-such-directory"));
    // The exit status tells the two kinds of failure apart: 1 for a path that cannot be written, 2
    // for a command line that is itself wrong, here an option without its value.
    EXPECT_EQ(RunBatch("analyze sample.cfg --table"), 2);
}

TEST_F(BatchAnalyze, PermutationsGiveEveryRowItsFamilywisePAndTheReportSaysWhatChanceGave)
{
    ASSERT_EQ(RunBatch("analyze sample.cfg --permutations 3 --seed 11 --table results.csv --report study.res"), 0)
        << dir.read("errors.txt");
    EXPECT_NE(dir.read("out.txt").find("Best fits of random activities (3 permutations): median p = "), std::string::npos);
    EXPECT_EQ(Count(dir.read("study.res"), "Best fits of random activities (3 permutations)"), 1u);
    std::istringstream table(dir.read("results.csv"));
    std::string line;
    std::getline(table, line);
    int rows = 0;
    while (std::getline(table, line)) {
        // familywise_p is the sixth field: 1/4, 2/4, 3/4 or 1.
        std::istringstream fields(line);
        std::string field;
        // Each pass overwrites the field, so after six passes it holds the sixth.
        for (int i = 0; i < 6; ++i) std::getline(fields, field, ',');
        // With 3 permutations the value is a multiple of 1/(3 + 1). Quarters are exact in binary,
        // so 0.75 gives exactly 3 and can be compared without a tolerance, while 0.3 would give
        // 1.2 and fail.
        const double p = std::stod(field) * 4;
        EXPECT_EQ(p, std::round(p)) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 49);

    // Covers zero, text and a missing value for the count, then a negative and a missing seed. All
    // of them end with status 2 and the same wording.
    for (const char* bad : {"--permutations 0", "--permutations x", "--permutations", "--permutations 5 --seed -1",
                            "--permutations 5 --seed"}) {
        EXPECT_EQ(RunBatch(std::string("analyze sample.cfg ") + bad), 2) << bad;
        EXPECT_NE(dir.read("errors.txt").find("takes a whole number"), std::string::npos) << bad;
    }
}

TEST_F(BatchAnalyze, AnyNumberOfThreadsPrintsTheStepByStepTable)
{
    // The step-by-step run of the same project, in this process.
    ScriptedUserInterface ui;
    // Built on ui, which is declared first and so is destroyed after it.
    DataCommon dc{ui};
    LoadSampleProject(dc, dir.path());
    ASSERT_EQ(AnalysisRefusal(dc), 0);
    std::string text;
    // The order is fixed: InitCalc begins the run, MainCalc is repeated for as long as it returns
    // 1, and OutFromCalc follows before the results are read.
    ASSERT_EQ(dc.InitCalc(text), 1);
    while (dc.MainCalc(text) == 1) text.clear();
    dc.OutFromCalc();
    ASSERT_EQ(dc.results().count, 49);

    // Both stay empty until the first pass, whose single-thread output then becomes the yardstick
    // for the other passes.
    std::string table, report;
    // The least memory budget the option takes gives the same table.
    for (const std::string threads : {"1", "4", "", "2 --memory 16"}) {
        // The empty entry leaves the option out, which tests the default. The last entry carries a
        // second option along in the same string.
        const std::string arguments = threads.empty() ? "" : " --threads " + threads;
        ASSERT_EQ(RunBatch("analyze sample.cfg --details --report run.res" + arguments), 0)
            << threads << ": " << dir.read("errors.txt");
        const std::string out = dir.read("out.txt");
        const std::string written = WithoutDates(dir.read("run.res"));
        // The tool appends to an existing report, so without this the next pass would read two
        // reports and differ from the first.
        fs::remove(dir.path() / "run.res");
        if (table.empty()) {
            table = out;
            report = written;
            continue;
        }
        // The listing is compared as it stands, so it must not depend on the thread count or the
        // memory budget at all. The report is compared without its dates and provenance.
        EXPECT_EQ(out, table) << threads << " threads";
        EXPECT_EQ(written, report) << threads << " threads";
    }
    EXPECT_NE(table.find("49 results kept of 4094 combinations\n"), std::string::npos) << table;
    for (int r = 0; r < dc.results().count; ++r) {
        char row[64];
        // The leading newline ties the match to the start of a line: rank 1 becomes "\n   1 ".
        // Rank, F and confidence of the in-process run must therefore appear in the listing with
        // the same rounding.
        std::snprintf(row, sizeof row, "\n %3d %10.3f  %5.3f   ", r + 1, dc.results().records[r].fisher, dc.results().records[r].confidence);
        EXPECT_NE(table.find(row), std::string::npos) << row;
    }
    EXPECT_EQ(Count(report, "All statistics are calculated with 95% confidence level"), 49u);
}

TEST_F(BatchAnalyze, ThreadsMustBeAWholeNumberFromOneUp)
{
    // 0 and 1025 lie just outside the range, 99999999999 does not fit a 32-bit int, and 4x and 2.5
    // begin with a valid number but must not be cut down to it.
    for (const char* value : {"0", "-2", "abc", "4x", "2.5", "1025", "99999999999", "' '"}) {
        EXPECT_EQ(RunBatch(std::string("analyze sample.cfg --threads ") + value), 2) << value;
        EXPECT_NE(dir.read("errors.txt").find("kelmor-batch: error: --threads takes a whole number from 1 to 1024, not '"),
                  std::string::npos)
            << value << ": " << dir.read("errors.txt");
        EXPECT_EQ(dir.read("out.txt"), "") << value;
    }
    EXPECT_EQ(RunBatch("analyze sample.cfg --threads"), 2);
    // With no value to quote, the message stops after the range and the usage text follows
    // directly.
    EXPECT_NE(dir.read("errors.txt").find("--threads takes a whole number from 1 to 1024\nusage:"), std::string::npos)
        << dir.read("errors.txt");
    EXPECT_FALSE(fs::exists(dir.path() / "peptides.res"));
}

TEST_F(BatchAnalyze, MemoryIsAWholeNumberOfMegabytes)
{
    // 15 and 1073741825 are the nearest values outside the range. The lower limit itself, 16, is
    // accepted in the thread test above.
    for (const char* value : {"0", "15", "abc", "64M", "1073741825"}) {
        EXPECT_EQ(RunBatch(std::string("analyze sample.cfg --memory ") + value), 2) << value;
        EXPECT_NE(dir.read("errors.txt").find("kelmor-batch: error: --memory takes a whole number from 16 to 1073741824, not '"),
                  std::string::npos)
            << value << ": " << dir.read("errors.txt");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "peptides.res"));
}

TEST_F(BatchAnalyze, FailedChecksAndBadArgumentsEndWithAnError)
{
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(dir.path() / "no-properties.cfg") << "[COMMON]\nPropertyFile=missing.ppt\n[FAMILY]\nFamilyFile=peptides.nsa\n";
    EXPECT_EQ(RunBatch("analyze no-properties.cfg"), 1);
    EXPECT_EQ(dir.read("errors.txt"), "kelmor-batch: error: The set of amino acid properties is absent.\n");
    EXPECT_FALSE(fs::exists(dir.path() / "peptides.res"));

    EXPECT_EQ(RunBatch("analyze absent.cfg"), 1);
    EXPECT_NE(dir.read("errors.txt").find("cannot read"), std::string::npos);

    EXPECT_EQ(RunBatch("analyze sample.cfg --report no-such-directory/x.res"), 1);
    EXPECT_NE(dir.read("errors.txt").find("cannot write the report"), std::string::npos);

    EXPECT_EQ(RunBatch("analyze"), 2);
    EXPECT_EQ(RunBatch("analyze sample.cfg --verbose"), 2);
}

// A wrong output path ends the command before any work, with the path and the reason, and
// nothing written: no listing, no table, no report.
TEST_F(BatchAnalyze, AnOutputThatCannotBeWrittenEndsTheCommandBeforeTheRun)
{
    // A plain file used as a directory, and below a directory used as a file, bring out two
    // different system errors beside the one for a path that does not exist.
    dir.write("plain", "not a directory\n");
    fs::create_directory(dir.path() / "sub");
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"analyze sample.cfg --report nodir/x.res --table t.csv",
         "cannot write the report " + dir.file("nodir/x.res") + ": No such file or directory\n"},
        {"analyze sample.cfg --table plain/t.csv --report r.res",
         "cannot write the table " + dir.file("plain/t.csv") + ": Not a directory\n"},
        {"analyze sample.cfg --table sub --report r.res", "cannot write the table " + dir.file("sub") + ": Is a directory\n"},
        {"convert peptides.nsa nodir/x.aln", "cannot write " + dir.file("nodir/x.aln") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunBatch(c.arguments), 1) << c.arguments;
        EXPECT_EQ(dir.read("errors.txt"), "kelmor-batch: error: " + c.message) << c.arguments;
        EXPECT_EQ(dir.read("out.txt"), "") << c.arguments;
    }
    // The analyze cases with a bad path each name a second output that could be written, or a
    // default one, so the absence of t.csv and r.res shows that nothing was written first. nodir
    // must not be created on the way either.
    for (const char* name : {"t.csv", "r.res", "peptides.res", "nodir"}) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
}

TEST_F(BatchAnalyze, DashIsStandardOutput)
{
    ASSERT_EQ(RunBatch("analyze sample.cfg --table results.csv --report r.res"), 0);
    const std::string table = dir.read("results.csv");
    // The output takes the place of the listing.
    ASSERT_EQ(RunBatch("analyze sample.cfg --table - --report r.res"), 0) << dir.read("errors.txt");
    // Equality with the whole table, not a search in it, shows that no line of the listing is
    // mixed into the stream.
    EXPECT_EQ(dir.read("out.txt"), table);
    ASSERT_EQ(RunBatch("analyze sample.cfg --report -"), 0) << dir.read("errors.txt");
    EXPECT_EQ(dir.read("out.txt").rfind("Kelmor " + KelmorVersion() + "\nDate: ", 0), 0u);
    EXPECT_EQ(Count(dir.read("out.txt"), "   TABLE OF RESULTS\n"), 1u);
    EXPECT_FALSE(fs::exists(dir.path() / "peptides.res"));
    // The dash must not be taken as a file name.
    EXPECT_FALSE(fs::exists(dir.path() / "-"));

    ASSERT_EQ(RunBatch("convert peptides.nsa -"), 0) << dir.read("errors.txt");
    // Converting to the stream keeps the input's own format here, and gives the sample file back
    // byte for byte.
    EXPECT_EQ(dir.read("out.txt"), dir.read("peptides.nsa"));

    // The factor matrices are named after the report; two outputs cannot share the stream.
    for (const char* arguments : {"analyze sample.cfg --report - --details", "analyze sample.cfg --report - --table -"})
        EXPECT_EQ(RunBatch(arguments), 2) << arguments;
}

// A symlinked report and a FIFO table: the link stays and its target grows, the FIFO's
// reader gets the table; the factor matrices an earlier, longer run left beside the report go.
TEST_F(BatchAnalyze, OutputsAreWrittenIntoNotReplaced)
{
    // The table to compare with. Its report goes to the default peptides.res, so study.res is not
    // touched by this run.
    ASSERT_EQ(RunBatch("analyze sample.cfg --table plain.csv"), 0);
    fs::create_directory(dir.path() / "kept");
    dir.write("kept/study.res", "earlier work\n");
    // A relative link target is resolved from the directory that holds the link, so this points
    // into kept beside it.
    fs::create_symlink("kept/study.res", dir.path() / "study.res");
    for (const char* earlier : {"study-50.csv", "study-77.csv"}) dir.write(earlier, "an earlier run");
    ASSERT_EQ(mkfifo(dir.file("table.csv").c_str(), 0600), 0);
    std::string received;
    // The reader must be running before the tool starts, because opening a FIFO for writing
    // normally waits until someone has it open for reading. The reader ends when the writer
    // closes, so a tool that opened and closed the FIFO once as a trial would leave it with an
    // empty table.
    std::thread reader([&] { received = ReadFile(dir.path() / "table.csv"); });
    const int status = RunBatch("analyze sample.cfg --report study.res --table table.csv --details");
    // Joined before the status is asserted: a failing ASSERT returns from the test, and destroying
    // a thread that is still joinable ends the whole program. The join also makes it valid to read
    // received.
    reader.join();
    ASSERT_EQ(status, 0) << dir.read("errors.txt");
    EXPECT_EQ(received, dir.read("plain.csv"));
    EXPECT_TRUE(fs::is_fifo(dir.path() / "table.csv"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "study.res"));
    EXPECT_TRUE(dir.read("kept/study.res").starts_with("earlier work\nKelmor "));
    // The matrices are named after the name given, not the link's target.
    EXPECT_TRUE(fs::exists(dir.path() / "study-49.csv"));
    // The run keeps 49 results, so both numbers are left over. 77 lies beyond a gap in the
    // numbering, so a cleanup that stopped at the first absent number would miss it.
    for (const char* earlier : {"study-50.csv", "study-77.csv"}) EXPECT_FALSE(fs::exists(dir.path() / earlier)) << earlier;
}

} // namespace
