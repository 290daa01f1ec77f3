/*
 * Runs the structure command of kelmor-batch on PDB and mmCIF files, plain and compressed, and
 * compares its listing as text. A listing has one line per subunit with its letter, length and
 * sequence, then the atom count, then what the reading left out. RunBatch sends standard output
 * and standard error to two files in the test's TempDir, and each run replaces what the one before
 * left there. Data files are given by full path, while files made by a test are given by bare name
 * and need the TempDir as working directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "support/JoinedText.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

namespace fs = std::filesystem;

// Runs kelmor-batch (beside the test program); its exit status.
int RunBatch(const std::string& arguments, const fs::path& out, const fs::path& errors)
{
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "kelmor-batch";
    const std::string command =
        Joined("'", tool.string(), "' ", arguments, " >'", out.string(), "' 2>'", errors.string(), "'");
    const int status = std::system(command.c_str());
    // The exit code sits inside the wait status that std::system returns; -1 marks a shell that
    // ended in some other way.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BatchStructure, ListsTheSubunitsOfAStructureFile)
{
    TempDir dir;
    const std::string file = TestDataDirectory() + "/struct3d/3al1.pdb";
    ASSERT_EQ(RunBatch("structure '" + file + "'", dir.file("out"), dir.file("err")), 0) << ReadFile(dir.file("err"));
    EXPECT_EQ(ReadFile(dir.file("out")), "subunit A 12 ELLKKLLEELKG\nsubunit B 12 ELLKKLLEELKG\natoms 172\n");

    // With --ca-only the subunits stay the same and the atom count falls from 172 to 0.
    ASSERT_EQ(RunBatch("structure --ca-only '" + file + "'", dir.file("out"), dir.file("err")), 0);
    EXPECT_EQ(ReadFile(dir.file("out")), "subunit A 12 ELLKKLLEELKG\nsubunit B 12 ELLKKLLEELKG\natoms 0\n");

    // The chain column of this record is blank, which the listing shows as _. Its one atom is a
    // CA, and the count is 0 even without --ca-only.
    dir.write("blank.pdb", "ATOM      1  CA  GLY     1       0.000   0.000   0.000\n");
    ASSERT_EQ(RunBatch("structure blank.pdb", dir.file("out"), dir.file("err")), 0);
    EXPECT_EQ(ReadFile(dir.file("out")), "subunit _ 1 G\natoms 0\n");

    EXPECT_NE(RunBatch("structure missing.pdb", dir.file("out"), dir.file("err")), 0);
    // The command gives a bare name, but the message has to show the full path.
    EXPECT_NE(ReadFile(dir.file("err")).find("Invalid path " + dir.file("missing.pdb")), std::string::npos)
        << ReadFile(dir.file("err"));
    EXPECT_EQ(RunBatch("structure", dir.file("out"), dir.file("err")), 2);
}

// Kept mmCIF and compressed entries list what their PDB originals list.
TEST(BatchStructure, MmcifAndCompressedEntriesListLikeTheirPdbOriginals)
{
    TempDir dir;
    const std::string data = TestDataDirectory() + "/struct3d/";
    // Returns the listing of one stored file. A failed run is reported with the file's name and
    // the test goes on with whatever was printed.
    const auto list = [&](const std::string& file) {
        EXPECT_EQ(RunBatch("structure '" + data + file + "'", dir.file("out"), dir.file("err")), 0)
            << file << ": " << ReadFile(dir.file("err"));
        return ReadFile(dir.file("out"));
    };
    const std::string pdb = list("3al1.pdb");
    EXPECT_EQ(list("3al1.cif"), pdb);
    EXPECT_EQ(list("3al1.pdb.gz"), pdb);

    // Two-character chain identifiers get letters of their own; sizes and sequences stay.
    const auto withoutChains = [](std::string text) {
        // "subunit " is 8 characters long, so at + 8 is the chain letter: "subunit A 12" becomes
        // "subunit ? 12". The same step then moves the search past this match.
        for (std::size_t at = 0; (at = text.find("subunit ", at)) != std::string::npos; at += 8) text[at + 8] = '?';
        return text;
    };
    const std::string seven = list("1tii.pdb");
    // Seven subunit lines and the line with the atom count.
    EXPECT_EQ(std::count(seven.begin(), seven.end(), '\n'), 8);
    EXPECT_EQ(withoutChains(list("1tii-long-chains.cif.gz")), withoutChains(seven));
}

// What the reading left out is told after the subunits: further models, unusable residues.
TEST(BatchStructure, LeftOutModelsAndResiduesAreTold)
{
    TempDir dir;
    const std::string data = TestDataDirectory() + "/struct3d/";
    struct Case {
        const char* file;
        const char* subunits;
        const char* told;
    };
    // An ensemble lists its subunit once and counts the other two models. With bad coordinates 9
    // of the 12 residues remain, so 3 are reported, with the chain and number of the first. The
    // semet file shows an M in third place and leaves nothing out, so the last text is empty.
    const Case cases[] = {
        {"3al1-ensemble.pdb", "subunit A 12 ELLKKLLEELKG\n", "models left out 2\n"},
        {"3al1-ensemble.cif", "subunit A 12 ELLKKLLEELKG\n", "models left out 2\n"},
        {"3al1-semet.cif", "subunit A 12 ELMKKLLEELKG\n", ""},
        {"3al1-ensemble-gemmi.cif", "subunit A 12 ELLKKLLEELKG\n", "models left out 2\n"},
        {"3al1-bad-coordinates.cif", "subunit A 9 ELKLEELKG\n",
         "residues without usable coordinates 3, the first A 103\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(RunBatch("structure --ca-only '" + data + c.file + "'", dir.file("out"), dir.file("err")), 0)
            << ReadFile(dir.file("err"));
        EXPECT_EQ(ReadFile(dir.file("out")), std::string(c.subunits) + "atoms 0\n" + c.told);
    }
}

} // namespace
