// The IntelliGenetics reader.

#include <gtest/gtest.h>

#include "support/ReaderModule.h"
#include "support/TempDir.h"

namespace {

// Builds one entry: two comment lines, the name line, then the residue lines as given. The
// terminating "1" is not added, so a caller puts it at the end of its last line.
std::string Entry(const std::string& name, const std::vector<std::string>& residueLines)
{
    std::string entry = "; ID   " + name + "\n; DE   about " + name + "\n" + name + "\n";
    for (const auto& line : residueLines) entry += line + "\n";
    return entry;
}

// The maximum counts the terminator: entries of 10, 30 and 20 residues give 31.
TEST(PluginIntelliGenetics, MaximumIncludesTheTerminator)
{
    TempDir dir;
    ReaderModule module("rdig");
    const std::string a(10, 'A'), c(30, 'C'), d(20, 'D');
    // A form feed on its own line separates the entries. P30 is split into lines of 12 and 18
    // residues, so its length has to be summed over lines before the maximum is right.
    dir.write("three.ig", "Intelligenetics\n" + Entry("P10", {a + "1"}) + "\f\n" +
                              Entry("P30", {c.substr(0, 12), c.substr(12) + "1"}) + "\f\n" + Entry("P20", {d + "1"}));
    const auto family = module.readAll(dir.file("three.ig"));
    EXPECT_EQ(family.maxLength, 31);
    EXPECT_EQ(family.names, (std::vector<std::string>{"P10", "P30", "P20"}));
    EXPECT_EQ(family.texts, (std::vector<std::string>{a, c, d}));
}

TEST(PluginIntelliGenetics, ResidueLinesLongerThan79ContributeTheirFirst79)
{
    TempDir dir;
    ReaderModule module("rdig");
    dir.write("long.ig", "Intelligenetics\n" + Entry("LONG", {std::string(100, 'K'), "ACD1"}));
    const auto family = module.readAll(dir.file("long.ig"));
    // 79 of the 100 K count, then 3 from the next line and 1 for the terminator: 79 + 3 + 1 = 83.
    EXPECT_EQ(family.maxLength, 83);
    EXPECT_EQ(family.texts, (std::vector<std::string>{std::string(79, 'K') + "ACD"}));
}

// A last line without a line break is read only when it ends with the terminator;
// a file cut inside the residues gives the format's message and no text.
TEST(PluginIntelliGenetics, UnterminatedLastLineCountsOnlyWithTerminator)
{
    TempDir dir;
    ReaderModule module("rdig");
    dir.write("end.ig", "Intelligenetics\n; ID   E1\nE1\nACDEF\nGHI1");
    EXPECT_EQ(module.readAll(dir.file("end.ig")).texts, (std::vector<std::string>{"ACDEFGHI"}));
    // The first file stops in the middle of a line, the second after a complete line; neither
    // holds a terminator.
    for (const char* cut : {"Intelligenetics\n; ID   E1\nE1\nACDEF\nGHI", "Intelligenetics\n; ID   E1\nE1\nACDEF\n"}) {
        dir.write("end.ig", cut);
        testing::internal::CaptureStderr();
        // The entry itself is still listed, with an empty text, so the result is one empty string
        // and not an empty list.
        EXPECT_EQ(module.readAll(dir.file("end.ig")).texts, (std::vector<std::string>{""}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Intelligenetics: Not valid Intelligenetics file.\n No name provided.\n");
    }
}

TEST(PluginIntelliGenetics, EntriesWithoutNameOrResiduesAreRefused)
{
    const std::string message = "Intelligenetics: Not valid Intelligenetics file.\n No name provided.\n";
    TempDir dir;
    ReaderModule module("rdig");

    // The second entry has a name line, X, but nothing except blanks after its ID, and that alone
    // makes init refuse the whole file although the first entry is sound.
    dir.write("bad.ig", "Intelligenetics\n" + Entry("OK", {"AC1"}) + "\f\n; ID    \nX\nAC1\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(module.init(dir.file("bad.ig")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
    module.finish();

    // The blank line lies between residue lines while all names are present. So init still returns
    // 1, and the fault shows only when the maximum length is asked for, which then is 0.
    dir.write("bad.ig", "Intelligenetics\n" + Entry("OK", {"AC1"}) + "\f\n" + Entry("GAP", {"AC", "", "D1"}));
    testing::internal::CaptureStderr();
    ASSERT_EQ(module.init(dir.file("bad.ig")), 1);
    EXPECT_EQ(module.maxLength(), 0);
    // The capture spans both calls and the comparison is exact, so the message must appear once in
    // total.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
    module.finish();
}

} // namespace
