// kelmor-batch's usage, version and exit statuses.

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/Provenance.h"
#include "support/BatchTool.h"
#include "support/TempDir.h"

namespace {

// A command line and how what it prints starts.
struct UsageCase {
    const char* arguments;
    // Compared with the beginning of the output only, so a case may stop in the middle of a line.
    // The help cases match it against standard output, the wrong command lines against standard
    // error, where the reason comes before the usage.
    const char* usage;
};

TEST(BatchUsage, HelpGoesToStandardOutputWithTheExitStatuses)
{
    TempDir dir;
    for (const char* help : {"--help", "-h"}) {
        ASSERT_EQ(RunBatch(help), 0) << help;
        const std::string out = dir.read("out.txt");
        // rfind with position 0 tries the start of the text and nowhere else, so 0 means that the
        // output begins with this line.
        EXPECT_EQ(out.rfind("usage: kelmor-batch COMMAND ARGUMENTS...\n", 0), 0u) << out;
        // The leading line feed ties each part to the start of a line, so a mention in the middle
        // of a sentence does not count.
        for (const char* part : {"\n  convert IN OUT [--activities FILE]\n", "\n  analyze PROJECT.cfg", "\n  structure FILE [--ca-only]\n",
                                 "\nexit status:\n  0  ", "\n  1  ", "\n  2  the command line is wrong\n"})
            EXPECT_NE(out.find(part), std::string::npos) << help << ": " << part;
        EXPECT_EQ(dir.read("errors.txt"), "") << help;
    }
}

TEST(BatchUsage, EachCommandHasItsOwnHelpWhateverElseIsOnTheLine)
{
    TempDir dir;
    // The second case names a project that the test never creates and asks for 0 threads. Help has
    // to win before either is looked at, with status 0 and nothing on standard error.
    for (const UsageCase& c : {UsageCase{"convert --help", "usage: kelmor-batch convert IN OUT [--activities FILE]\n"},
                               UsageCase{"analyze absent.cfg -h --threads 0", "usage: kelmor-batch analyze PROJECT.cfg "},
                               UsageCase{"structure -h", "usage: kelmor-batch structure FILE [--ca-only]\n"}}) {
        ASSERT_EQ(RunBatch(c.arguments), 0) << c.arguments;
        const std::string out = dir.read("out.txt");
        EXPECT_EQ(out.rfind(c.usage, 0), 0u) << out;
        EXPECT_NE(out.find("\nexit status:\n"), std::string::npos) << out;
        EXPECT_EQ(dir.read("errors.txt"), "") << c.arguments;
    }
}

TEST(BatchUsage, VersionIsTheProgramsVersion)
{
    TempDir dir;
    ASSERT_EQ(RunBatch("--version"), 0);
    // KelmorVersion() is called inside the test program, so the test passes only when the tool
    // beside it reports the same version.
    EXPECT_EQ(dir.read("out.txt"), "kelmor-batch (Kelmor) " + KelmorVersion() + "\n");
}

TEST(BatchUsage, AWrongCommandLineExitsWithTwoAReasonAndAShortUsage)
{
    TempDir dir;
    // The test creates none of the files named here, so the refusals have to rest on the command
    // line alone. The first case runs the tool with no arguments. The convert case spells out the
    // whole message: the reason, the usage of that command, and where to find its help.
    for (const UsageCase& c :
         {UsageCase{"", "kelmor-batch: error: no command given\nusage: kelmor-batch COMMAND ARGUMENTS..."},
          UsageCase{"frobnicate", "kelmor-batch: error: unknown command 'frobnicate'\nusage: kelmor-batch COMMAND"},
          UsageCase{"convert only-one", "kelmor-batch: error: convert takes two files, IN and OUT, not 1\n"
                                        "usage: kelmor-batch convert IN OUT [--activities FILE]\nsee 'kelmor-batch convert --help'\n"},
          UsageCase{"structure a b", "kelmor-batch: error: structure takes one file, not 2\n"},
          UsageCase{"structure --all a", "kelmor-batch: error: unknown option '--all'\n"},
          UsageCase{"analyze", "kelmor-batch: error: no project given\nusage: kelmor-batch analyze PROJECT.cfg"},
          UsageCase{"analyze a.cfg --frobnicate", "kelmor-batch: error: unknown option '--frobnicate'\n"},
          UsageCase{"analyze a.cfg b.cfg", "kelmor-batch: error: one project only: 'a.cfg' and 'b.cfg'\n"},
          UsageCase{"analyze a.cfg --set MaxFactor=3", "kelmor-batch: error: --set takes SECTION.Key=value"},
          UsageCase{"analyze a.cfg --json", "kelmor-batch: error: --json takes a file name or - for standard output\n"}}) {
        EXPECT_EQ(RunBatch(c.arguments), 2) << c.arguments;
        const std::string errors = dir.read("errors.txt");
        EXPECT_EQ(errors.rfind(c.usage, 0), 0u) << c.arguments << ": " << errors;
        // A few lines, ending where to find the whole usage.
        EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), 4) << errors;
        EXPECT_NE(errors.find("see 'kelmor-batch"), std::string::npos) << errors;
        // The complaint goes to standard error alone, so a script that captures standard output
        // does not take it for a result.
        EXPECT_EQ(dir.read("out.txt"), "") << c.arguments;
    }
}

} // namespace
