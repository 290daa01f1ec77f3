// Structure files in mmCIF and gzip form give the structure model their PDB originals give.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "struct3d/StructureSource.h"
#include "support/LoadedStructure.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Everything the reader stores, compared between two reads; `sameChainNames` false where the
// mmCIF file has author identifiers longer than the one column a PDB file holds.
void ExpectSameModel(const DataCommon& pdbWorkspace, const DataCommon& otherWorkspace, bool sameChainNames)
{
    EXPECT_EQ(otherWorkspace.family().structSeq, pdbWorkspace.family().structSeq);
    const StructurePart& pdb = pdbWorkspace.structure();
    const StructurePart& other = otherWorkspace.structure();
    EXPECT_EQ(other.residueCount, pdb.residueCount);
    EXPECT_EQ(other.residueLetter, pdb.residueLetter);
    EXPECT_EQ(other.atomCount, pdb.atomCount);
    EXPECT_EQ(other.firstAtom, pdb.firstAtom);
    EXPECT_EQ(other.linkedToPrevious, pdb.linkedToPrevious);
    // An assertion, because the loop below indexes both lists up to the PDB count; with fewer
    // subunits in the other read it would run past the end.
    ASSERT_EQ(other.subunits.size(), pdb.subunits.size());
    for (std::size_t s = 0; s < pdb.subunits.size(); ++s) {
        EXPECT_EQ(other.subunits[s].sequence, pdb.subunits[s].sequence);
        EXPECT_EQ(other.subunits[s].firstResidue, pdb.subunits[s].firstResidue);
        EXPECT_EQ(other.subunits[s].residueCount, pdb.subunits[s].residueCount);
        // With longer identifiers the one-letter chain cannot agree with the PDB letter;
        // LongChainIdentifiersGetDistinctLetters checks which letters are given instead.
        if (sameChainNames) {
            EXPECT_EQ(other.subunits[s].chain, pdb.subunits[s].chain);
        }
    }
    for (int r = 0; r < pdb.residueCount; ++r) {
        // Labels name the author chain; the number, insertion code and last column follow it.
        const std::string& label = other.residueLabel[r];
        const std::string& pdbLabel = pdb.residueLabel[r];
        const std::size_t chain = sameChainNames ? 1 : 2;
        // Only the chain part may differ in length. A PDB label of seven characters, one of them
        // the chain, must be 7 - 1 + 2 = 8 long when the chain takes two columns. The assertion
        // also keeps the substr calls below within the label.
        ASSERT_EQ(label.size(), pdbLabel.size() - 1 + chain) << label;
        EXPECT_EQ(label.substr(chain), pdbLabel.substr(1)) << r;
        // The long identifiers are the PDB letter written twice, so chain D of the PDB file must
        // appear as "DD" here.
        EXPECT_EQ(label.substr(0, chain), std::string(chain, pdbLabel[0])) << r;
    }
    // Coordinates come from different texts and pass through centring and scaling, so a tolerance
    // is allowed. Lengths are tested first because the loop reads b at each index of a.
    const auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i] - b[i]) > 1e-9) return false;
        return true;
    };
    EXPECT_TRUE(near(other.caX, pdb.caX) && near(other.caY, pdb.caY) && near(other.caZ, pdb.caZ));
    EXPECT_TRUE(near(other.atomX, pdb.atomX) && near(other.atomY, pdb.atomY) && near(other.atomZ, pdb.atomZ));
    EXPECT_EQ(other.drawOrder, pdb.drawOrder);
}

TEST(StructureForms, MmcifAndGzipGiveThePdbModel)
{
    struct Case {
        const char* pdb;
        const char* other;
        bool sameChainNames;
        const char* name;
    };
    // 3al1: hydrogens, alternate atoms, a HETATM cap; 1tii: seven chains, here with
    // two-character author identifiers ("DD") and label identifiers that differ from them.
    // The "-gemmi" files are gemmi's own output, whole: no group column (waters and ligands
    // are rows like any other), quoted values with blanks, categories apart by '#' or, when
    // sorted, the atom table's columns in alphabetical order.
    const Case cases[] = {
        {"3al1.pdb", "3al1.cif", true, "3al1"},
        {"3al1.pdb", "3al1.pdb.gz", true, "3al1"},
        {"1tii.pdb", "1tii-long-chains.cif.gz", false, "1tii-long-chains"},
        {"3al1.pdb", "3al1-gemmi-sorted.cif.gz", true, "3al1-gemmi-sorted"},
        {"3al1-ensemble.pdb", "3al1-ensemble-gemmi.cif", true, "3al1-ensemble-gemmi"},
        {"3al1-semet.pdb", "3al1-semet-gemmi.cif", true, "3al1-semet-gemmi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        const LoadedStructure pdb(StructureTestData(c.pdb));
        const LoadedStructure other(StructureTestData(c.other));
        // Both reads must succeed first, since two failed reads would leave two empty models that
        // compare as equal.
        ASSERT_EQ(pdb.ok, 1);
        ASSERT_EQ(other.ok, 1) << other.message();
        ExpectSameModel(pdb.dc, other.dc, c.sameChainNames);
        // The reader asks which subunits to take only for entries with several; equal counts here
        // make index 0 below valid for both sides.
        ASSERT_EQ(other.ui.subunitRequests.size(), pdb.ui.subunitRequests.size());
        if (!pdb.ui.subunitRequests.empty()) {
            EXPECT_EQ(other.ui.subunitRequests[0].entrySequences, pdb.ui.subunitRequests[0].entrySequences);
        }
        EXPECT_EQ(other.dc.structure().name, c.name);
        EXPECT_EQ(other.dc.structureNotes.modelsLeftOut, pdb.dc.structureNotes.modelsLeftOut);
    }
}

TEST(StructureForms, LongChainIdentifiersGetDistinctLetters)
{
    const LoadedStructure cif(StructureTestData("1tii-long-chains.cif.gz"));
    ASSERT_EQ(cif.ok, 1);
    std::string letters;
    // Joined in subunit order, the letters show number and order in one comparison. They follow
    // position, not the identifier: the sixth subunit is chain A in 1tii.pdb but gets F here.
    for (const StructureSubunit& subunit : cif.dc.structure().subunits) letters += subunit.chain;
    EXPECT_EQ(letters, "ABCDEFG");
}

// Two models, an insertion code, a HETATM residue and an author chain that differs from the
// label chain: only ATOM rows of the first model count, chains go by the author identifier.
TEST(StructureForms, MmcifKeepsFirstModelInsertionCodesAndAuthorChains)
{
    TempDir dir;
    std::string rows;
    // Values stand in the order of the twenty column names written below. The label chain is X and
    // the author chain P, so a reader taking the wrong column shows up in the labels.
    const auto row = [&](const char* group, int model, const char* atom, const char* residue, int number,
                         const char* code, double x) {
        rows += std::string(group) + " 1 " + (atom[0] == 'C' ? "C" : "N") + ' ' + atom + " . " + residue + " X 1 . " +
                code + ' ' + std::to_string(x) + " 0 0 1 0 " + std::to_string(number) + ' ' + residue + " P " + atom +
                ' ' + std::to_string(model) + '\n';
    };
    // The first two residues share number 10 and differ in the insertion code. CYS is dropped as
    // HETATM and TRP as model 2, which leaves GLY, ALA, SER: "GAS".
    row("ATOM", 1, "CA", "GLY", 10, "?", 0.0);
    row("ATOM", 1, "CA", "ALA", 10, "A", 3.8);
    row("HETATM", 1, "CA", "CYS", 11, "?", 7.6);
    row("ATOM", 1, "CA", "SER", 12, "?", 11.4);
    row("ATOM", 2, "CA", "TRP", 1, "?", 0.0);
    dir.write("two.cif", "data_two\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
                         "_atom_site.label_atom_id\n_atom_site.label_alt_id\n_atom_site.label_comp_id\n"
                         "_atom_site.label_asym_id\n_atom_site.label_entity_id\n_atom_site.label_seq_id\n"
                         "_atom_site.pdbx_PDB_ins_code\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
                         "_atom_site.Cartn_z\n_atom_site.occupancy\n_atom_site.B_iso_or_equiv\n"
                         "_atom_site.auth_seq_id\n_atom_site.auth_comp_id\n_atom_site.auth_asym_id\n"
                         "_atom_site.auth_atom_id\n_atom_site.pdbx_PDB_model_num\n" +
                             rows);
    // Named like a PDB file: the content decides.
    std::filesystem::copy_file(dir.file("two.cif"), dir.file("two.pdb"));
    for (const char* name : {"two.cif", "two.pdb"}) {
        SCOPED_TRACE(name);
        const LoadedStructure cif(dir.file(name));
        ASSERT_EQ(cif.ok, 1) << cif.message();
        EXPECT_EQ(cif.dc.structure().residueLetter, "GAS");
        // A label holds the chain, the number in four columns, the insertion code and one more
        // column, seven characters in all. The mmCIF mark ? becomes a blank.
        EXPECT_EQ(cif.dc.structure().residueLabel, (std::vector<std::string>{"P  10  ", "P  10A ", "P  12  "}));
        ASSERT_EQ(cif.dc.structure().subunits.size(), 1u);
        EXPECT_EQ(cif.dc.structure().subunits[0].chain, 'P');
    }
}

TEST(StructureForms, DamagedFilesAreRefusedAndLeaveNothing)
{
    TempDir dir;
    const std::string pdbGz = ReadFile(StructureTestData("3al1.pdb.gz"));
    struct Case {
        const char* name;
        std::string content;
    };
    // The refusals differ in kind: a gzip stream cut in half, three values for two columns, a
    // quote that never closes, a valid file without an atom table, and the first two bytes of a
    // gzip file.
    const Case cases[] = {
        {"truncated.pdb.gz", pdbGz.substr(0, pdbGz.size() / 2)},
        {"broken.cif", "data_x\nloop_\n_atom_site.id\n_atom_site.Cartn_x\n1 2 3\n"},
        {"unterminated.cif", "data_x\n_entry.id 'x\n"},
        {"no-atoms.cif", "data_x\n_entry.id x\n"},
        {"no-atoms.cif.gz", ReadFile(StructureTestData("3al1.pdb.gz")).substr(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.content);
        const LoadedStructure loaded(dir.file(c.name));
        EXPECT_EQ(loaded.ok, 0);
        EXPECT_EQ(loaded.dc.structure().residueCount, 0);
        EXPECT_TRUE(loaded.dc.structure().file.empty());
        // rfind from position 0 tests for a prefix: the path must follow the fixed words, and
        // further text may come after it.
        EXPECT_EQ(loaded.message().rfind("Invalid 3D Structure " + dir.file(c.name), 0), 0u) << loaded.message();
    }
}

TEST(StructureForms, FamilyFileNamingAnMmcifStructureLoadsIt)
{
    TempDir dir;
    std::filesystem::copy_file(StructureTestData("3al1.cif"), dir.file("3al1.cif"));
    // The family file names the structure without a directory, and the copy lies beside it. Its
    // row holds the 24 letters of both chains of twelve.
    dir.write("family.nsa", "//Kelmor data format\n3al1.cif\n1 1\nELLKKLLEELKGELLKKLLEELKG\n");
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    dc.SetFamilyFile(dir.file("family.nsa"));
    ASSERT_TRUE(dc.IsValidFile(0) && dc.FamInMem());
    EXPECT_EQ(dc.structure().residueCount, 24);
    EXPECT_EQ(dc.structure().name, "3al1");
}

TEST(StructureForms, NameDropsTheCompressionExtension)
{
    // Two extensions go when the last is .gz, otherwise one; the dot in dir.x belongs to a
    // directory and is no extension.
    EXPECT_EQ(StructureName("/d/1abc.cif.gz"), "1abc");
    EXPECT_EQ(StructureName("1abc.pdb"), "1abc");
    EXPECT_EQ(StructureName("dir.x/1abc"), "1abc");
}

} // namespace
