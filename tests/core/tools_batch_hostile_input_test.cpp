// The kept hostile inputs (tests/data/hostile) through kelmor-batch: each ends with a clear
// error or a right result, never with a wrong result reported as success.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/BatchTool.h"
#include "support/SampleProject.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

namespace fs = std::filesystem;

fs::path Hostile(const std::string& name)
{
    return fs::path(TestDataDirectory()) / "hostile" / name;
}

// Looks for each part from the start of the text, so neither order nor overlap matters. An empty
// list gives true, which the cases with nothing to look for rely on.
bool Has(const std::string& text, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts)
        if (text.find(part) == std::string::npos) return false;
    return true;
}

std::size_t Proteins(const std::string& nativeFile)
{
    // Each written record is followed by a lone "//" line.
    std::size_t n = 0;
    // The search resumes one character on, not after the whole match, because neighbouring marks
    // may share a line end: "\r\n//\r\n//\r\n" counts as two. The "//" that opens the header line
    // is not counted, since text follows it.
    for (std::size_t at = nativeFile.find("\r\n//\r\n"); at != std::string::npos; at = nativeFile.find("\r\n//\r\n", at + 1))
        ++n;
    return n;
}

class BatchHostileInput : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // directory. RunBatch leaves the tool's two output streams there as out.txt and errors.txt.
    TempDir dir;

    // fs::copy_file throws when the target exists, so a test can copy each name once.
    void copy(const std::string& name) { fs::copy_file(Hostile(name), dir.path() / name); }
};

TEST_F(BatchHostileInput, BadFamiliesAreRefusedWithTheReason)
{
    struct Case {
        std::vector<std::string> files; // the first is read
        std::vector<std::string> error;
    };
    const Case cases[] = {
        {{"nan_activity.nsa"}, {"nan_activity.nsa", "line 11", "\"nan\"", "activity"}},
        {{"inf_activity.nsa"}, {"inf_activity.nsa", "line 15", "\"inf\""}},
        {{"huge_activity.nsa"}, {"huge_activity.nsa", "line 19", "\"1e400\""}},
        {{"huge_group.nsa"}, {"huge_group.nsa", "line 12", "\"2147483648\"", "group"}},
        {{"truncated.nsa"}, {"truncated.nsa", "line 27: the activity of p6 expected, found the end of the file"}},
        {{"unequal_rows.aln"}, {"not all of the same length"}},
        {{"int1_nan.seq", "int1_nan.ali", "int1_nan.act"}, {"int1_nan.act", "line 2", "\"nan\""}},
        {{"int1_no_act.seq", "int1_no_act.ali"}, {"int1_no_act.act", "missing or empty"}},
    };
    for (const Case& c : cases) {
        for (const std::string& file : c.files) copy(file);
        EXPECT_EQ(RunBatch("convert " + c.files.front() + " out.nsa"), 1) << c.files.front();
        EXPECT_TRUE(Has(dir.read("errors.txt"), c.error)) << dir.read("errors.txt");
        EXPECT_FALSE(fs::exists(dir.path() / "out.nsa")) << c.files.front();
    }
}

TEST_F(BatchHostileInput, FilesThatAreNotRegularAreRefusedAtOnce)
{
    // Nothing ever writes to this pipe, so a plain open for reading would wait forever, and
    // /dev/zero would never reach its end. The tool has to look at the kind of file before it
    // reads.
    ASSERT_EQ(mkfifo(dir.file("fifo.nsa").c_str(), 0600), 0);
    for (const std::string in : {"fifo.nsa", "/dev/zero"}) {
        EXPECT_EQ(RunBatch("convert " + in + " out.nsa"), 1) << in;
        EXPECT_TRUE(Has(dir.read("errors.txt"), {in, "not a regular file"})) << dir.read("errors.txt");
    }
    ASSERT_EQ(mkfifo(dir.file("fifo.cfg").c_str(), 0600), 0);
    for (const std::string project : {"fifo.cfg", "/dev/zero"}) {
        EXPECT_NE(RunBatch("analyze " + project), 0) << project;
        EXPECT_TRUE(Has(dir.read("errors.txt"), {project, "not a regular file"})) << dir.read("errors.txt");
    }
}

TEST_F(BatchHostileInput, OddButReadableFamiliesReadRight)
{
    struct Case {
        std::string file;
        std::size_t proteins;
        std::vector<std::string> written; // in the native file written
        std::vector<std::string> told;    // on standard error
    };
    const Case cases[] = {
        {"cr_only.nsa", 5, {"p5\r\nACDEFWHIKLMNPQR"}, {}},
        {"nul_in_header.nsa", 5, {"p1\r\nACDEFGHIKLMNPQR\r\n1.0000"}, {}},
        {"dots.pir", 2, {"GDVEKGKKIFVMKC-Q-H-T-V-EKGGKH"}, {}},
        {"long_rows.aln", 3, {std::string(300, 'A') + "\r\n", std::string(300, 'D') + "\r\n"}, {}},
    };
    for (const Case& c : cases) {
        copy(c.file);
        // Removes the previous case's output so that it cannot be taken for this one's. On the
        // first pass there is no such file, which fs::remove does not treat as an error.
        fs::remove(dir.path() / "out.nsa");
        ASSERT_EQ(RunBatch("convert " + c.file + " out.nsa"), 0) << c.file << dir.read("errors.txt");
        const std::string out = dir.read("out.nsa");
        EXPECT_EQ(Proteins(out), c.proteins) << c.file;
        EXPECT_TRUE(Has(out, c.written)) << c.file;
        EXPECT_TRUE(Has(dir.read("errors.txt"), c.told)) << c.file << dir.read("errors.txt");
    }
}

// Settings out of range run the valid project they stand for, no more.
TEST_F(BatchHostileInput, ProjectsOutOfRangeRunAsTheValidProjectTheyStandFor)
{
    fs::copy_file(SampleDirectory() / "aaindex.ppt", dir.path() / "aaindex.ppt");
    copy("sites.nsa");
    // Runs a project and cuts its summary from "results kept of" to the end of that line, or gives
    // "none" when the phrase is absent. The checks inside are EXPECT because ASSERT returns
    // without a value, which a lambda returning a string does not allow.
    auto kept = [this](const std::string& project) {
        EXPECT_EQ(RunBatch("analyze " + project), 0) << project << dir.read("errors.txt");
        const std::string out = dir.read("out.txt");
        const auto at = out.find("results kept of");
        return at == std::string::npos ? std::string("none") : out.substr(at, out.find('\n', at) - at);
    };
    const std::string project = ReadFile(Hostile("min_factor_zero.cfg"));
    // Each call edits a new copy of the stored project, so replacements do not add up. If the text
    // to replace were not there, replace would throw on the npos position rather than run an
    // unchanged project.
    auto valid = [&](const std::string& from, const std::string& to) {
        std::string text = project;
        text.replace(text.find(from), from.size(), to);
        dir.write("valid.cfg", text);
        return kept("valid.cfg");
    };
    const std::string base = valid("MinFactor=0", "MinFactor=1");
    // MinFactor is still 0 in this run; only the site differs from the stored project.
    const std::string wholeSite = valid("[2;8]", "[2;15]");
    // Without this check, runs that print no summary at all would compare equal as "none".
    ASSERT_NE(base, "none");
    struct Case {
        std::string project;
        std::string expected;
    };
    for (const Case& c : {Case{"min_factor_zero.cfg", base}, Case{"min_factor_negative.cfg", base},
                          Case{"min_frame_lowest.cfg", base}, Case{"site_beyond.cfg", wholeSite},
                          Case{"site_wraps.cfg", wholeSite}}) {
        copy(c.project);
        EXPECT_EQ(kept(c.project), c.expected) << c.project;
    }
    copy("site_overflow.cfg");
    // The exit status is left open for this project; the check is on the printed text alone.
    RunBatch("analyze site_overflow.cfg");
    EXPECT_EQ(dir.read("out.txt").find("nan"), std::string::npos);
}

} // namespace
