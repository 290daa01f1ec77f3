// The Internal 1 reader: names, alignment and activities in three files.

#include <gtest/gtest.h>

#include "support/ReaderModule.h"
#include "support/TempDir.h"

namespace {

void WriteFamily(const TempDir& dir, const std::string& base, const std::string& ali, const std::string& act,
                 const std::string& seq = "DE   first\n//\nDE   second\n//\nDE   third\n//\n")
{
    dir.write(base + ".seq", seq);
    dir.write(base + ".ali", ali);
    dir.write(base + ".act", act);
}

TEST(PluginInternal1, AFamilyNeedsAllThreeFiles)
{
    TempDir dir;
    ReaderModule module("rdint1");
    for (const char* missing : {"seq", "ali", "act"}) {
        SCOPED_TRACE(missing);
        WriteFamily(dir, "fam", "Seq.file 3\nACD\nEFG\nHIK\n", "1\n2\n3\n");
        std::filesystem::remove(dir.file(std::string("fam.") + missing));
        for (const char* given : {"fam.seq", "fam.ali", "fam.act"}) {
            // Without activities the family is still claimed, so that reading it can say why it fails.
            EXPECT_EQ(module.isValidFile(dir.file(given)), std::string(missing) == "act" ? 1 : 0);
            testing::internal::CaptureStderr();
            EXPECT_EQ(module.init(dir.file(given)), 0);
            testing::internal::GetCapturedStderr();
            module.finish();
        }
    }
    // Any of the three files names the family; a file of another format that
    // shares the base name is not taken for it.
    WriteFamily(dir, "fam", "Seq.file 3\nACD\nEFG\nHIK\n", "1\n2\n3\n");
    dir.write("fam.aln", "CLUSTAL\n");
    EXPECT_EQ(module.isValidFile(dir.file("fam.ali")), 1);
    EXPECT_EQ(module.isValidFile(dir.file("fam.aln")), 0);
}

TEST(PluginInternal1, ActivitiesComeFromTheirOwnLines)
{
    TempDir dir;
    ReaderModule module("rdint1");
    WriteFamily(dir, "fam", "Seq.file 3\nACD\nEFG\nHIK\n", "  1.5e1\n-2.25 mM\n");
    ASSERT_EQ(module.init(dir.file("fam.seq")), 1);
    EXPECT_DOUBLE_EQ(module.activity(1), 15.0);
    EXPECT_DOUBLE_EQ(module.activity(2), -2.25);
    EXPECT_DOUBLE_EQ(module.activity(3), 0.0); // the activity file ends first
    module.finish();
}

TEST(PluginInternal1, AlignmentLinesAreCutAtTheHeaderLength)
{
    struct Case {
        const char* what;
        const char* ali;
        int maxLength;
        std::vector<std::string> texts;
    } cases[] = {
        {"exact, shorter and longer lines", "Seq.file 4\nACDE\nFG\nHIKLMN\n", 4, {"ACDE", "FG", "HIKL"}},
        {"CR LF line ends", "Seq.file 4\r\nACDE\r\nFG\r\nHIKL\r\n", 4, {"ACDE", "FG", "HIKL"}},
        {"a blank in the last position is cut", "Seq.file 4\nACD \nFG\nHIKL\n", 4, {"ACD", "FG", "HIKL"}},
        {"header without a blank", "Seq.file\nACDE\nFG\nHIKL\n", 0, {"", "", ""}},
    };
    TempDir dir;
    ReaderModule module("rdint1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFamily(dir, "fam", c.ali, "1\n2\n3\n");
        const auto family = module.readAll(dir.file("fam.seq"));
        EXPECT_EQ(family.maxLength, c.maxLength);
        EXPECT_EQ(family.names, (std::vector<std::string>{"first", "second", "third"}));
        EXPECT_EQ(family.texts, c.texts);
    }
}

// Alignments are usually far longer than 255 columns: every line is one sequence.
TEST(PluginInternal1, LongAlignmentLinesStayOneSequenceEach)
{
    TempDir dir;
    ReaderModule module("rdint1");
    const std::string a(600, 'A'), c(600, 'C'), d(600, 'D');
    WriteFamily(dir, "FAM", "Seq.file 600\n" + a + "\n" + c + "\n" + d + "\n", "1\n2\n3\n");
    // Upper-case names from other systems are found as well.
    std::filesystem::rename(dir.file("FAM.seq"), dir.file("FAM.SEQ"));
    std::filesystem::rename(dir.file("FAM.ali"), dir.file("FAM.ALI"));
    std::filesystem::rename(dir.file("FAM.act"), dir.file("FAM.ACT"));
    const auto family = module.readAll(dir.file("FAM.SEQ"));
    EXPECT_EQ(family.maxLength, 600);
    EXPECT_EQ(family.texts, (std::vector<std::string>{a, c, d}));
}

// Names run to the first empty one; an entry without a DE line takes the next one's.
TEST(PluginInternal1, AnEmptyNameEndsTheListSilently)
{
    TempDir dir;
    ReaderModule module("rdint1");
    WriteFamily(dir, "fam", "Seq.file 1\nA\nC\nD\n", "1\n2\n3\n",
                "DE   one\nCC   x\n//\nDE   " + std::string(100, 'n') + "\n//\nDE\n//\nDE   four\n//\n");
    testing::internal::CaptureStderr();
    const auto family = module.readAll(dir.file("fam.seq"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(family.names, (std::vector<std::string>{"one", std::string(79, 'n')}));
}

} // namespace
