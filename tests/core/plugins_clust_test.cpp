// The ClustalV reader.

#include <gtest/gtest.h>

#include "support/ReaderModule.h"
#include "support/TempDir.h"

namespace {

// Every layout below holds the same alignment of three sequences in two blocks.
TEST(PluginClustal, BlockLayoutsReadTheSame)
{
    struct Case {
        const char* what;
        const char* file;
    } cases[] = {
        {"as the program writes it",
         "CLUSTAL V multiple sequence alignment \r\n\r\n\r\n"
         "alpha            ACDEFGHIKL\r\nbeta             ACDEF-HIKL\r\ngamma            -CDEFGHIK-\r\n\r\n\r\n"
         "alpha            MNPQ\r\nbeta             MN-Q\r\ngamma            MNPQ\r\n\r\n\r\n"},
        {"conservation lines between blocks",
         "CLUSTAL W (1.4) multiple sequence alignment\n\n\n"
         "alpha            ACDEFGHIKL\nbeta             ACDEF-HIKL\ngamma            -CDEFGHIK-\n"
         "                  ****.***\n"
         "alpha            MNPQ\nbeta             MN-Q\ngamma            MNPQ\n"
         "                 ** *\n"},
        {"residues in groups of ten, no line break at the end",
         "CLUSTAL W (1.4) multiple sequence alignment\n\n\n"
         "alpha            ACDEF GHIKL\nbeta             ACDEF -HIKL\ngamma            -CDEF GHIK-\n\n"
         "alpha            MN PQ\nbeta             MN -Q\ngamma            MN PQ"},
        {"one blank line after the header",
         "CLUSTAL W (1.4) multiple sequence alignment\n\n"
         "alpha            ACDEFGHIKL\nbeta             ACDEF-HIKL\ngamma            -CDEFGHIK-\n\n"
         "alpha            MNPQ\nbeta             MN-Q\ngamma            MNPQ\n\n"},
        {"no blank line after the header",
         "CLUSTAL\n"
         "alpha            ACDEFGHIKL\nbeta             ACDEF-HIKL\ngamma            -CDEFGHIK-\n\n"
         "alpha            MNPQ\nbeta             MN-Q\ngamma            MNPQ\n"},
    };
    TempDir dir;
    ReaderModule module("rdclust");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("layout.aln", c.file);
        ASSERT_EQ(module.isValidFile(dir.file("layout.aln")), 1);
        const auto family = module.readAll(dir.file("layout.aln"));
        EXPECT_EQ(family.maxLength, 14);
        EXPECT_EQ(family.names, (std::vector<std::string>{"alpha", "beta", "gamma"}));
        EXPECT_EQ(family.texts, (std::vector<std::string>{"ACDEFGHIKLMNPQ", "ACDEF-HIKLMN-Q", "-CDEFGHIK-MNPQ"}));
    }
}

// Names live in columns 1-15: longer ones are cut, blanks inside are kept.
TEST(PluginClustal, NamesComeFromTheFifteenColumnField)
{
    TempDir dir;
    ReaderModule module("rdclust");
    dir.write("names.aln", "CLUSTAL V\n\n\nABCDEFGHIJKLMNOP ACDEF\nmy seq 1         GHIKL\n");
    const auto family = module.readAll(dir.file("names.aln"));
    EXPECT_EQ(family.names, (std::vector<std::string>{"ABCDEFGHIJKLMNO", "my seq 1"}));
    EXPECT_EQ(family.texts, (std::vector<std::string>{"ACDEF", "GHIKL"}));
}

// A file cut inside a block leaves sequences of unequal length: the file is refused (not
// read with a short sequence), and conservation marks are never taken for residues.
TEST(PluginClustal, SequencesMissingFromABlockRefuseTheFile)
{
    TempDir dir;
    ReaderModule module("rdclust");
    dir.write("cut.aln", "CLUSTAL W (1.4)\n\n\nalpha            ACDEF\nbeta             ACDEF\n"
                         "gamma            ACDEF\n                 *****\n\n"
                         "alpha            GHIK\nbeta             GH-K\n                 ** *\n");
    testing::internal::CaptureStderr();
    const auto family = module.readAll(dir.file("cut.aln"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not all of the same length"), std::string::npos);
    EXPECT_EQ(family.init, 0);
    EXPECT_TRUE(family.texts.empty());

    dir.write("whole.aln", "CLUSTAL W (1.4)\n\n\nalpha            ACDEF\nbeta             ACDEF\n"
                           "                 *****\n\nalpha            GHIK\nbeta             GH-K\n"
                           "                 ** *\n");
    EXPECT_EQ(module.readAll(dir.file("whole.aln")).texts, (std::vector<std::string>{"ACDEFGHIK", "ACDEFGH-K"}));
}

TEST(PluginClustal, HeaderAloneHasNoEntries)
{
    TempDir dir;
    ReaderModule module("rdclust");
    dir.write("empty.aln", "CLUSTAL V multiple sequence alignment\n\n\n                 \n");
    EXPECT_EQ(module.init(dir.file("empty.aln")), 0);
    EXPECT_EQ(module.count(), 0);
    module.finish();
}

} // namespace
