// The NBRF/PIR reader.

#include <gtest/gtest.h>

#include "support/ReaderModule.h"
#include "support/TempDir.h"

namespace {

// Groups over several lines make one text; the maximum leaves the '*' out.
TEST(PluginPir, MaximumLeavesTheTerminatorOut)
{
    TempDir dir;
    ReaderModule module("rdpir");
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "ACDEFGHIKL"[i % 10];
    std::string lines;
    for (int i = 0; i < 100; i += 10) lines += hundred.substr(i, 10) + (i % 50 == 40 ? "\n" : " ");
    dir.write("long.pir", ">P1;LONG\na hundred residues\n" + lines + "*\n>P1;SHORT\nfive\nMNPQR*\n");
    const auto family = module.readAll(dir.file("long.pir"));
    EXPECT_EQ(family.maxLength, 100);
    EXPECT_EQ(family.texts, (std::vector<std::string>{hundred, "MNPQR"}));
}

// The residues of a last line without a line break are not lost.
TEST(PluginPir, LastLineWithoutLineBreakIsRead)
{
    TempDir dir;
    ReaderModule module("rdpir");
    dir.write("end.pir", ">P1;A1\nfirst\nACDEF*\n>P1;A2\nsecond\nGHIKL MNPQ*");
    const auto family = module.readAll(dir.file("end.pir"));
    EXPECT_EQ(family.maxLength, 9);
    EXPECT_EQ(family.texts, (std::vector<std::string>{"ACDEF", "GHIKLMNPQ"}));
}

// An entry without residues ends at the next header instead of taking it for
// residues, and an entry without its '*' was cut short: both give the format's
// message and no text.
TEST(PluginPir, IncompleteEntriesGiveNoText)
{
    TempDir dir;
    ReaderModule module("rdpir");
    dir.write("empty.pir", ">P1;E1\nno residues\n>P1;E2\nsecond\nGHIKL*\n>P1;E3\nthird\nMNPQ");
    testing::internal::CaptureStderr();
    const auto family = module.readAll(dir.file("empty.pir"));
    EXPECT_EQ(family.maxLength, 5);
    EXPECT_EQ(family.texts, (std::vector<std::string>{"", "GHIKL", ""}));
    const std::string message = "NBRF/PIR: Not valid Make file.\n No name provided.\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message + message);
}

// Counting takes the text after '>', so a header without a name is counted; its
// name is empty, which makes the program refuse the load.
TEST(PluginPir, HeaderWithoutNameIsCountedButHasNoName)
{
    TempDir dir;
    ReaderModule module("rdpir");
    dir.write("noname.pir", ">P1;A1\nfirst\nACD*\n>P1;\nsecond\nEFG*\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(module.init(dir.file("noname.pir")), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(module.count(), 2);
    EXPECT_EQ(module.name(1), "A1");
    EXPECT_EQ(module.name(2), "");
    module.finish();

    dir.write("noname.pir", ">P1;A1\nfirst\nACD*\n>  \nsecond\nEFG*\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(module.init(dir.file("noname.pir")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NBRF/PIR: Not valid Make file.\n No name provided.\n");
    module.finish();
}

} // namespace
