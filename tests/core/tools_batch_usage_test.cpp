// kelmor-batch's usage, version and exit statuses.

#include <gtest/gtest.h>

#include "analysis/Provenance.h"
#include "support/BatchTool.h"
#include "support/TempDir.h"

namespace {

// A command line and how what it prints starts.
struct UsageCase {
    const char* arguments;
    const char* usage;
};

TEST(BatchUsage, HelpGoesToStandardOutputWithTheExitStatuses)
{
    TempDir dir;
    for (const char* help : {"--help", "-h"}) {
        ASSERT_EQ(RunBatch(help), 0) << help;
        const std::string out = dir.read("out.txt");
        EXPECT_EQ(out.rfind("usage: kelmor-batch COMMAND ARGUMENTS...\n", 0), 0u) << out;
        for (const char* part : {"\n  convert IN OUT [--activities FILE]\n", "\n  analyze PROJECT.cfg", "\n  structure FILE [--ca-only]\n",
                                 "\nexit status:\n  0  ", "\n  1  ", "\n  2  the command line is wrong\n"})
            EXPECT_NE(out.find(part), std::string::npos) << help << ": " << part;
        EXPECT_EQ(dir.read("errors.txt"), "") << help;
    }
}

TEST(BatchUsage, EachCommandHasItsOwnHelpWhateverElseIsOnTheLine)
{
    TempDir dir;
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
    EXPECT_EQ(dir.read("out.txt"), "kelmor-batch (Kelmor) " + KelmorVersion() + "\n");
}

TEST(BatchUsage, AWrongCommandLineExitsWithTwoAndTheUsageOnStandardError)
{
    TempDir dir;
    for (const UsageCase& c :
         {UsageCase{"", "usage: kelmor-batch COMMAND ARGUMENTS...\n"},
          UsageCase{"frobnicate", "kelmor-batch: unknown command 'frobnicate'\nusage: kelmor-batch COMMAND"},
          UsageCase{"convert only-one", "usage: kelmor-batch convert IN OUT [--activities FILE]\n"},
          UsageCase{"structure a b", "usage: kelmor-batch structure FILE"},
          UsageCase{"analyze", "usage: kelmor-batch analyze PROJECT.cfg"}}) {
        EXPECT_EQ(RunBatch(c.arguments), 2) << c.arguments;
        EXPECT_EQ(dir.read("errors.txt").rfind(c.usage, 0), 0u) << c.arguments << ": " << dir.read("errors.txt");
        EXPECT_EQ(dir.read("out.txt"), "") << c.arguments;
    }
}

} // namespace
