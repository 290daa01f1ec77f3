// The Pearson reader.

#include <gtest/gtest.h>

#include "support/ReaderModule.h"
#include "support/TempDir.h"

namespace {

TEST(PluginPearson, TheWholeHeaderTextIsTheName)
{
    TempDir dir;
    ReaderModule module("rdpears");
    const std::string longName = "LONG " + std::string(120, 'x');
    // A name cut at 79 bytes is cut before a character that would straddle the cut.
    const std::string greek = std::string(78, 'a') + "\xCE\xB1\xCE\xB2";
    const std::string latin1 = std::string(78, 'a') + "\xE9\xE8\xEA";
    dir.write("names.ssq", ">  P1 kinase, human (partial)  \nACDEF\n>" + longName + "\nGHIK\n>" + greek + "\nAC\n>" +
                               latin1 + "\nAC\n");
    const auto family = module.readAll(dir.file("names.ssq"));
    EXPECT_EQ(family.names, (std::vector<std::string>{"P1 kinase, human (partial)", longName.substr(0, 79),
                                                      std::string(78, 'a'), latin1.substr(0, 79)}));
}

// Only the terminator '*' that sequence databases put at the end is removed from a text's
// end; the last line needs no line break, and an entry without residues does not take the
// next header for residues.
TEST(PluginPearson, ResiduesRunToTheNextHeaderOrTheEnd)
{
    TempDir dir;
    ReaderModule module("rdpears");
    dir.write("ends.ssq", ">E1\nACDEF GHIKL\nMN*\n>E2 empty\n>E3\nPQRST\nVW-\n>E4\nA*C*\n");
    const auto family = module.readAll(dir.file("ends.ssq"));
    EXPECT_EQ(family.maxLength, 12);
    EXPECT_EQ(family.texts, (std::vector<std::string>{"ACDEFGHIKLMN", "", "PQRSTVW-", "A*C"}));
}

TEST(PluginPearson, HeaderWithoutTextIsRefused)
{
    TempDir dir;
    ReaderModule module("rdpears");
    dir.write("bad.ssq", ">E1\nACD\n>   \nEFG\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(module.init(dir.file("bad.ssq")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PEARSON: Not valid PEARSON file.\n No name provided.\n");
    EXPECT_EQ(module.count(), 0);
    module.finish();
}

} // namespace
