#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string DataFile(const std::string& name)
{
    return std::string(std::getenv("KELMOR_TEST_DATA")) + "/formats/" + name;
}

// Runs kelmor-batch (built beside the test program) and returns its exit status.
int RunBatch(const std::string& arguments, const fs::path& errors)
{
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "kelmor-batch";
    const std::string command = "'" + tool.string() + "' " + arguments + " 2>'" + errors.string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BatchConvert, WritesTheFormatOfTheOutputExtension)
{
    TempDir dir;
    for (const std::string extension : {"aln", "ssq"}) {
        const std::string out = "family." + extension;
        ASSERT_EQ(RunBatch("convert '" + DataFile("structure_family.nsa") + "' " + out, dir.file("errors")), 0)
            << ReadBytes(dir.file("errors"));
        EXPECT_EQ(ReadBytes(dir.file(out)), ReadBytes(DataFile("structure_family." + extension))) << out;
    }
    ASSERT_EQ(RunBatch("convert '" + DataFile("mixed_groups.nsa") + "' copy.nsa", dir.file("errors")), 0);
    EXPECT_EQ(ReadBytes(dir.file("copy.nsa")), ReadBytes(DataFile("mixed_groups.nsa")));
    // The tool neither reads nor writes the settings of the directory it runs in.
    EXPECT_FALSE(fs::exists(dir.file("kelmor.cfg")));
}

TEST(BatchConvert, RefusesInputItCannotReadWithoutCreatingTheOutput)
{
    TempDir dir;
    dir.write("pearson.ssq", ">p1\nACDE\n");
    struct Case {
        std::string input;
        std::string message;
    };
    const Case cases[] = {
        {"pearson.ssq", "Invalid file format"},
        {"missing.nsa", "cannot read"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(RunBatch("convert " + c.input + " out.aln", dir.file("errors")), 0) << c.input;
        EXPECT_NE(ReadBytes(dir.file("errors")).find(c.message), std::string::npos) << ReadBytes(dir.file("errors"));
        EXPECT_FALSE(fs::exists(dir.file("out.aln"))) << c.input;
    }
    EXPECT_EQ(RunBatch("convert only-one-argument", dir.file("errors")), 2);
}

} // namespace
