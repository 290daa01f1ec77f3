// The Stockholm reader.

#include <gtest/gtest.h>

#include "support/ReaderModule.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

std::string PluginData(const std::string& name)
{
    return TestDataDirectory() + "/plugins/" + name;
}

// All names of a family are compared as one vector, so this list also fixes the order in which the
// reader must give them.
const std::vector<std::string> kInsulins = {"sp|P01308|INS_HUMAN", "sp|P01317|INS_BOVIN", "sp|P01325|INS_MOUSE"};

// Clustal Omega writes the alignment in blocks of 50 columns; it reads as the same alignment
// written as FASTA.
TEST(PluginStockholm, BlocksJoinPerName)
{
    ReaderModule module("rdstock");
    ASSERT_EQ(module.isValidFile(PluginData("clustalo_insulin.sto")), 1);
    EXPECT_EQ(module.isValidFile(PluginData("clustalo_insulin.aln")), 0);
    const auto family = module.readAll(PluginData("clustalo_insulin.sto"));
    EXPECT_EQ(family.names, kInsulins);
    // The temporary Pearson reader lives until the end of this statement, so its texts are still
    // there while they are compared.
    EXPECT_EQ(family.texts, ReaderModule("rdpears").readAll(PluginData("clustalo_insulin.fa")).texts);
}

// hmmalign's output: mark-up lines of every kind between the sequences, '.' gaps and
// lower-case insertions. The program stores '.' as a gap.
TEST(PluginStockholm, MarkUpIsSkippedAndGapsKept)
{
    ReaderModule module("rdstock");
    const auto family = module.readAll(PluginData("hmmalign_insulin.sto"));
    // An assertion that stops the test, because names[3] below would otherwise read past the end
    // of a shorter list.
    ASSERT_EQ(family.names.size(), 4u);
    EXPECT_EQ(family.names[3], "sp|P05019|IGF1_HUMAN");
    EXPECT_EQ(family.maxLength, 154);
    EXPECT_EQ(family.texts[0].substr(0, 8), "...MALWM");
    EXPECT_EQ(family.texts[3].substr(0, 4), "gpe-");
    // Gaps count as columns, so every text is as long as the maximum of 154, even one that begins
    // with dots.
    for (const std::string& text : family.texts) EXPECT_EQ(text.size(), 154u);
}

TEST(PluginStockholm, FilesThatAreNotOneWholeAlignmentAreRefusedWithTheLine)
{
    TempDir dir;
    ReaderModule module("rdstock");
    const std::pair<const char*, const char*> cases[] = {
        {"# STOCKHOLM 1.0\na ACDE\nb AC\n//\n", "line 4: the sequences of the alignment are not all of the same length."},
        {"# STOCKHOLM 1.0\na ACDE\nb ACDE\n", "line 4: the end of the alignment (\"//\") expected"},
        {"# STOCKHOLM 1.0\na ACDE\n//\n# STOCKHOLM 1.0\na ACDE\n//\n", "line 4: the file holds more than one alignment"},
        {"# STOCKHOLM 1.0\na\n//\n", "line 2: the aligned residues of a expected"},
    };
    for (const auto& [file, message] : cases) {
        dir.write("bad.sto", file);
        testing::internal::CaptureStderr();
        const auto family = module.readAll(dir.file("bad.sto"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(message), std::string::npos) << file;
        // No text may come through, not even from the third case, whose first alignment is
        // complete.
        EXPECT_TRUE(family.texts.empty()) << file;
    }
}

} // namespace
