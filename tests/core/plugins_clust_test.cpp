// The ClustalV reader.

#include <gtest/gtest.h>

#include "support/ReaderModule.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

// Every layout below holds the same alignment of three sequences in two blocks.
TEST(PluginClustal, BlockLayoutsReadTheSame)
{
    // Each layout carries 10 columns in its first block and 4 in its second, so a reader that
    // drops or repeats a block, or takes a mark or blank for a residue, misses the shared
    // expectation of 14.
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
    // One module instance reads all five layouts from the same path, so anything kept from the
    // previous reading would show up as wrong names or texts in the next.
    ReaderModule module("rdclust");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("layout.aln", c.file);
        ASSERT_EQ(module.isValidFile(dir.file("layout.aln")), 1);
        const auto family = module.readAll(dir.file("layout.aln"));
        // Here the maximum is the plain column count, 10 + 4 = 14, with nothing added for a
        // terminator.
        EXPECT_EQ(family.maxLength, 14);
        EXPECT_EQ(family.names, (std::vector<std::string>{"alpha", "beta", "gamma"}));
        // Gaps are part of the alignment and stay in the text: beta is ACDEF-HIKL followed by
        // MN-Q, which gives ACDEF-HIKLMN-Q.
        EXPECT_EQ(family.texts, (std::vector<std::string>{"ACDEFGHIKLMNPQ", "ACDEF-HIKLMN-Q", "-CDEFGHIK-MNPQ"}));
    }
}

// The residue column is found in each block: names of any length, blanks inside names
// (the program's own export keeps them) and residue counts at the line ends.
TEST(PluginClustal, NamesOfAnyLengthAndBlanksInsideAreKept)
{
    TempDir dir;
    ReaderModule module("rdclust");
    // In the first case both rows start their residues at offset 17: the 16-letter name leaves one
    // blank, "my seq 1" leaves nine. Splitting a row at its first blank would cut the second name
    // to "my". In the last case the column moves to offset 19, so no fixed position fits them all.
    // The numbers there count residues without gaps over the blocks: AC-EF is 4, then GH makes 6.
    struct Case {
        const char* file;
        std::vector<std::string> names;
        std::vector<std::string> texts;
    } cases[] = {
        {"CLUSTAL V\n\n\nABCDEFGHIJKLMNOP ACDEF\nmy seq 1         GHIKL\n",
         {"ABCDEFGHIJKLMNOP", "my seq 1"}, {"ACDEF", "GHIKL"}},
        {"CLUSTAL V multiple sequence alignment \r\n\r\n\r\npep A             ACDEF\r\npep B             GHIKL\r\n",
         {"pep A", "pep B"}, {"ACDEF", "GHIKL"}},
        {"MUSCLE (3.8) multiple sequence alignment\n\n\nsp|P1|A_HUMAN      AC-EF 4\nsp|P22|B_BOVIN     ACDEF 5\n\n"
         "sp|P1|A_HUMAN      GH 6\nsp|P22|B_BOVIN     G- 6\n",
         {"sp|P1|A_HUMAN", "sp|P22|B_BOVIN"}, {"AC-EFGH", "ACDEFG-"}},
    };
    for (const Case& c : cases) {
        dir.write("names.aln", c.file);
        const auto family = module.readAll(dir.file("names.aln"));
        // The failing file's text is printed, because the cases have no label of their own.
        EXPECT_EQ(family.names, c.names) << c.file;
        EXPECT_EQ(family.texts, c.texts) << c.file;
    }
}

std::string PluginData(const std::string& name)
{
    return TestDataDirectory() + "/plugins/" + name;
}

// Alignments of the same sequences as Clustal Omega writes them with short names, UniProt
// names and residue counts, and as MAFFT writes them (names cut to 15 characters, one
// blank before the residues): each reads as the alignment it holds, the one Clustal Omega
// wrote as FASTA.
TEST(PluginClustal, AlignmentsWrittenByTheToolsReadAsTheyHold)
{
    ReaderModule pearson("rdpears");
    // The reference comes from another module, the FASTA reader, so the expected alignment is not
    // typed in here and both readers have to agree.
    const auto expected = pearson.readAll(PluginData("clustalo_insulin.fa"));
    // These sizes are pinned first because two empty results would also compare equal further
    // down; the count also has to hold before texts[0] may be indexed.
    ASSERT_EQ(expected.texts.size(), 3u);
    ASSERT_EQ(expected.texts[0].size(), 110u);
    // The vector is taken by value, so stripping the gaps works on a copy and leaves the expected
    // alignment whole for the later cases.
    auto ungapped = [](std::vector<std::string> texts) {
        for (std::string& text : texts) std::erase(text, '-');
        return texts;
    };

    ReaderModule module("rdclust");
    const std::vector<std::string> shortNames = {"pep1", "pep2", "pep3"};
    const std::vector<std::string> uniprot = {"sp|P01308|INS_HUMAN", "sp|P01317|INS_BOVIN", "sp|P01325|INS_MOUSE"};
    struct Case {
        const char* file;
        std::vector<std::string> names;
    } cases[] = {
        {"clustalo_insulin.aln", shortNames},
        {"clustalo_insulin_resno.aln", shortNames},
        {"clustalo_insulin_uniprot.aln", uniprot},
        {"mafft_insulin_uniprot.aln", {"sp|P01308|INS_H", "sp|P01317|INS_B", "sp|P01325|INS_M"}},
    };
    for (const Case& c : cases) {
        const auto family = module.readAll(PluginData(c.file));
        EXPECT_EQ(family.names, c.names) << c.file;
        // Files whose name starts with "clustalo" must match the reference column for column. The
        // MAFFT file is compared with the gaps removed on both sides, so only its residues and
        // their order count, not where its gaps stand.
        if (std::string(c.file).starts_with("clustalo")) {
            EXPECT_EQ(family.texts, expected.texts) << c.file;
        } else {
            EXPECT_EQ(ungapped(family.texts), ungapped(expected.texts)) << c.file;
        }
    }
}

// Blocks that do not hold the same sequences in the same order are refused with the line.
TEST(PluginClustal, BlocksThatDoNotMatchAreRefusedWithTheLine)
{
    TempDir dir;
    ReaderModule module("rdclust");
    const std::pair<const char*, const char*> cases[] = {
        {"CLUSTAL W\n\nalpha   ACDEF\nbeta    ACDEF\n\nbeta    GH\nalpha   GH\n",
         "line 6: the residues of alpha expected, found those of beta."},
        {"CLUSTAL W\n\nalpha   ACDEF\n\nalpha   GH\nbeta    GH\n", "line 6: the block holds more sequences"},
        {"CLUSTAL W\n\nalpha  12345\nbeta   67890\n", "line 3: no column of residues"},
    };
    for (const auto& [file, message] : cases) {
        dir.write("bad.aln", file);
        // Capturing starts before the read and ends in the check below, once per case, so a
        // message from an earlier file cannot satisfy a later one.
        testing::internal::CaptureStderr();
        const auto family = module.readAll(dir.file("bad.aln"));
        // The expected text is searched for as a part of the output, so whatever the module prints
        // around it does not matter.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(message), std::string::npos) << file;
        EXPECT_TRUE(family.texts.empty()) << file;
    }
}

// A file cut inside a block leaves sequences of unequal length: the file is refused (not
// read with a short sequence), and conservation marks are never taken for residues.
TEST(PluginClustal, SequencesMissingFromABlockRefuseTheFile)
{
    TempDir dir;
    ReaderModule module("rdclust");
    // Gamma appears only in the first block and ends with 5 residues, while alpha and beta reach 5
    // + 4 = 9.
    dir.write("cut.aln", "CLUSTAL W (1.4)\n\n\nalpha            ACDEF\nbeta             ACDEF\n"
                         "gamma            ACDEF\n                 *****\n\n"
                         "alpha            GHIK\nbeta             GH-K\n                 ** *\n");
    testing::internal::CaptureStderr();
    const auto family = module.readAll(dir.file("cut.aln"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not all of the same length"), std::string::npos);
    // The refusal comes from init itself, so a caller learns of it before asking for any sequence.
    EXPECT_EQ(family.init, 0);
    EXPECT_TRUE(family.texts.empty());

    // The counterpart has marks under both blocks but no sequence missing. It must be read, which
    // shows that the refusal above comes from the unequal lengths and not from the mark lines.
    dir.write("whole.aln", "CLUSTAL W (1.4)\n\n\nalpha            ACDEF\nbeta             ACDEF\n"
                           "                 *****\n\nalpha            GHIK\nbeta             GH-K\n"
                           "                 ** *\n");
    EXPECT_EQ(module.readAll(dir.file("whole.aln")).texts, (std::vector<std::string>{"ACDEFGHIK", "ACDEFGH-K"}));
}

TEST(PluginClustal, HeaderAloneHasNoEntries)
{
    TempDir dir;
    ReaderModule module("rdclust");
    // The last line holds nothing but blanks and must not be counted as a sequence with an empty
    // name.
    dir.write("empty.aln", "CLUSTAL V multiple sequence alignment\n\n\n                 \n");
    EXPECT_EQ(module.init(dir.file("empty.aln")), 0);
    EXPECT_EQ(module.count(), 0);
    // A direct init is paired with finish even when it returned 0.
    module.finish();
}

} // namespace
