// Reading Protein Data Bank files into the structure model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "struct3d/ResidueTypes.h"
#include "support/PdbLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

namespace {

std::string TestData(const std::string& name)
{
    return TestDataDirectory() + "/struct3d/" + name;
}

struct Vec {
    double x, y, z;
};

double Length(const Vec& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Each test writes PDB text or names a file, reads it and looks at the workspace. ui scripts the
// answers and records questions and messages; it is built before dc, which takes it at
// construction.
class StructureReading : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    int read(const std::string& text, int interactive = 1, int allAtoms = 1)
    {
        dir.write("test.pdb", text);
        return readFile(dir.file("test.pdb"), interactive, allAtoms);
    }
    int readFile(const std::string& path, int interactive = 1, int allAtoms = 1)
    {
        // Path and atom mode have to be in place before StructInMemory, which does the reading and
        // returns 1 for success, 0 for failure. With interactive 0 it neither asks nor reports, as
        // for a family file.
        dc.SetStructureFile(path);
        dc.SetReadResidues(allAtoms);
        return dc.StructInMemory(interactive);
    }

    // Positions in ångströms, relative to the CA of residue 0 (the view is centred and scaled).
    Vec ca(int r) const
    {
        // Subtracting the CA of residue 0 removes the centring, dividing by viewScale the scaling.
        // Needs a structure with at least one residue.
        return {(dc.structure().caX[r] - dc.structure().caX[0]) / dc.structure().viewScale, (dc.structure().caY[r] - dc.structure().caY[0]) / dc.structure().viewScale,
                (dc.structure().caZ[r] - dc.structure().caZ[0]) / dc.structure().viewScale};
    }
    Vec atom(int r, int slot) const
    {
        // A slot counts from the residue's first atom and must be below its number of slots,
        // otherwise it lands in the next residue. firstAtom is empty after a read of CA atoms
        // alone, so this needs an all-atom read.
        const int a = dc.structure().firstAtom[r] + slot;
        return {(dc.structure().atomX[a] - dc.structure().caX[0]) / dc.structure().viewScale, (dc.structure().atomY[a] - dc.structure().caY[0]) / dc.structure().viewScale,
                (dc.structure().atomZ[a] - dc.structure().caZ[0]) / dc.structure().viewScale};
    }
    static Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    double caDistance(int a, int b) const { return Length(Minus(ca(a), ca(b))); }

    // A failed read clears the model, its path and the sequence row together; one left standing
    // would describe a structure that is not there.
    void expectNoStructure(const std::string& message)
    {
        EXPECT_EQ(dc.structure().residueCount, 0);
        EXPECT_EQ(dc.Lock3D(), 0);
        EXPECT_TRUE(dc.structure().file.empty());
        EXPECT_TRUE(dc.family().structSeq.empty());
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().text, message);
        EXPECT_EQ(ui.messages.back().caption, "Error");
        EXPECT_EQ(ui.messages.back().icon, MsgIcon::Warning);
    }
};

// First CA line of each residue of a file, read here independently of the reader.
struct FileResidue {
    char chain;
    std::string name;
    Vec ca;
};
std::vector<FileResidue> FileResidues(const std::string& path)
{
    std::vector<FileResidue> residues;
    std::ifstream in(path);
    std::string line, lastId;
    while (std::getline(in, line)) {
        // Columns 12 to 15, counted from 0, must be " CA " with the leading blank, which tells an
        // alpha carbon from calcium, written "CA  ". HETATM lines fail the first test.
        if (line.rfind("ATOM  ", 0) != 0 || line.substr(12, 4) != " CA ") continue;
        // Chain, number and insertion code together identify a residue. A second CA line with the
        // same six characters is an alternate position and is skipped, so the first one counts.
        const std::string id = line.substr(21, 6);
        if (id == lastId) continue;
        lastId = id;
        residues.push_back({line[21], line.substr(17, 3),
                            {std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                             std::stod(line.substr(46, 8))}});
    }
    return residues;
}

TEST_F(StructureReading, RealTwoChainPeptideWithHydrogensAndAlternateAtoms)
{
    const std::string path = TestData("3al1.pdb");
    ASSERT_EQ(readFile(path), 1);

    // Sequence records of the entry: ACE (a cap, not an ATOM residue) + ELLKKLLEELKG in chains A and B.
    ASSERT_EQ(ui.subunitRequests.size(), 1u);
    EXPECT_EQ(ui.subunitRequests[0].subunitCount, 2);
    EXPECT_EQ(ui.subunitRequests[0].entrySequences, (std::vector<std::string>{"ELLKKLLEELKG", "ELLKKLLEELKG"}));
    EXPECT_EQ(dc.structure().residueCount, 24);
    EXPECT_EQ(dc.family().structSeq, "ELLKKLLEELKGELLKKLLEELKG");
    EXPECT_EQ(dc.structure().name, "3al1");
    ASSERT_EQ(dc.structure().subunits.size(), 2u);
    EXPECT_EQ(dc.structure().subunits[1].chain, 'B');
    EXPECT_EQ(dc.structure().subunits[1].firstResidue, 12);
    EXPECT_EQ(dc.structure().subunits[1].residueCount, 12);
    EXPECT_EQ(dc.structure().residueLabel[12], "B 201  ");
    EXPECT_EQ(dc.settings().readResidues, 1);

    // Hydrogens take no slot: E, K 8 slots, L 7, G 3 -> 86 per chain.
    EXPECT_EQ(dc.structure().atomCount, 2 * 86);
    EXPECT_EQ(dc.structure().firstAtom[24], dc.structure().atomCount);

    // Distances in ångströms survive centring and scaling; the chain break is not linked.
    const auto file = FileResidues(path);
    ASSERT_EQ(file.size(), 24u);
    for (int r = 1; r < 24; ++r) {
        // FileResidues parses the file on its own, so the expected distance does not depend on the
        // reader being tested; CA atoms under 4.5 ångströms apart count as linked.
        const double expected = Length(Minus(file[r].ca, file[r - 1].ca));
        EXPECT_NEAR(caDistance(r, r - 1), expected, 1e-9) << r;
        EXPECT_EQ(dc.structure().linkedToPrevious[r], expected < 4.5 ? 1 : 0) << r;
    }
    EXPECT_EQ(dc.structure().linkedToPrevious[12], 0);
    // The first alternate position of the CB of LYS A 104 (residue 3) is taken.
    const Vec cb = Minus(atom(3, kCBSlot), ca(3));
    // The numbers are the file's CB coordinates less those of the CA; the result, about 1.53
    // ångströms, is a usual C-C bond length.
    EXPECT_NEAR(Length(cb), Length(Vec{-7.707 + 8.452, -4.265 + 4.230, -4.705 + 6.045}), 1e-9);
}

TEST_F(StructureReading, RealSevenSubunitEntryWithAChosenPair)
{
    const std::string path = TestData("1tii.pdb");
    // One answer per question and one flag per subunit: only the sixth and seventh, 186 and 36
    // residues long, are taken.
    ui.subunitAnswers = {{false, false, false, false, false, true, true}};
    ASSERT_EQ(readFile(path), 1);

    ASSERT_EQ(ui.subunitRequests.size(), 1u);
    const auto& entries = ui.subunitRequests[0].entrySequences;
    ASSERT_EQ(entries.size(), 7u);
    const std::vector<std::size_t> lengths{98, 98, 98, 98, 98, 186, 36};
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(entries[k].size(), lengths[k]) << k;

    // There are eight flags whatever the number of subunits; the eighth has no subunit here and
    // stays 1.
    EXPECT_EQ(dc.structure().branchFlags, (std::array<int, 8>{0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(dc.structure().residueCount, 186 + 36);
    EXPECT_EQ(dc.family().structSeq, entries[5] + entries[6]);
    EXPECT_EQ(entries[6], "TTCASLTNKLSQHDLADFKKYIKRKFTLMTLLSINN");
    // Subunits keep their place in the file even when others are left out: chain A remains index
    // 5, and index 0 is there with no residues. Residues, in contrast, are numbered from the first
    // one taken.
    EXPECT_EQ(dc.structure().subunits[5].chain, 'A');
    EXPECT_EQ(dc.structure().subunits[5].residueCount, 186);
    EXPECT_EQ(dc.structure().subunits[0].residueCount, 0);
    EXPECT_EQ(dc.structure().residueLabel[0].substr(0, 1), "A");
}

TEST_F(StructureReading, ResidueTypes)
{
    struct Case {
        const char* name;
        char letter;
    };
    for (const Case& c : {Case{"HIS", 'H'}, Case{"HID", 'H'}, Case{"TRP", 'W'}, Case{"GLY", 'G'},
                          Case{"UNK", 'X'}, Case{"his", 'X'}, Case{"HOH", 'X'}})
        EXPECT_EQ(TypeLetter(GetType(c.name)), c.letter) << c.name;

    PdbText pdb;
    pdb.backbone("HID", 'A', 1, 0, 0, 0).atom(" CG ", "HID", 'A', 1, 0, -3, 0);
    ASSERT_EQ(read(pdb.text), 1);
    EXPECT_EQ(dc.family().structSeq, "H");
    // Histidine has ten heavy atoms, nine without CA. The ones absent from the text still get
    // their slots.
    EXPECT_EQ(dc.structure().atomCount, 9);
}

TEST_F(StructureReading, CAOnlyFileSwitchesTheAtomMode)
{
    PdbText pdb;
    for (int i = 0; i < 4; ++i) pdb.atom(" CA ", "ALA", 'A', i + 1, 3.8 * i, 0, 0);
    pdb.atom(" CB ", "ALA", 'A', 4, 3.8 * 3, -1.5, 0);
    dc.SetShowAtoms(0);
    ASSERT_EQ(read(pdb.text, 1, 1), 1);
    // All atoms were asked for, yet the mode falls back to CA only, and showAtoms turns from 0 to
    // 1, the mode that draws no side chains.
    EXPECT_EQ(dc.settings().readResidues, 0);
    EXPECT_EQ(dc.settings().showAtoms, 1);
    EXPECT_EQ(dc.structure().atomCount, 0);
    EXPECT_TRUE(dc.structure().firstAtom.empty());
    EXPECT_EQ(dc.structure().residueCount, 4);
    EXPECT_NEAR(caDistance(3, 0), 3 * 3.8, 1e-9);
}

TEST_F(StructureReading, MissingAtomsSitAtTheirParentSlot)
{
    PdbText pdb;
    // PHE without O and without anything after CG; ALA without CB.
    pdb.atom(" N  ", "PHE", 'A', 1, -1, 0.5, 0)
        .atom(" CA ", "PHE", 'A', 1, 0, 0, 0)
        .atom(" C  ", "PHE", 'A', 1, 1, 0.5, 0)
        .atom(" CB ", "PHE", 'A', 1, 0, -1.5, 0)
        .atom(" CG ", "PHE", 'A', 1, 0, -3, 0.5)
        .atom(" N  ", "ALA", 'A', 2, 2.5, 1, 0)
        .atom(" CA ", "ALA", 'A', 2, 3.8, 0, 0)
        .atom(" C  ", "ALA", 'A', 2, 4.8, 0.5, 0)
        .atom(" O  ", "ALA", 'A', 2, 5, 1.6, 0)
        .atom(" H  ", "ALA", 'A', 2, 9, 9, 9)
        .atom(" OXT", "ALA", 'A', 2, 6, 1, 0);
    ASSERT_EQ(read(pdb.text), 1);
    ASSERT_EQ(dc.structure().residueCount, 2);
    // PHE has ten slots and ALA four (N, C, O, CB), whatever atoms are present; 14 closes the
    // list.
    ASSERT_EQ(dc.structure().firstAtom, (std::vector<int>{0, 10, 14}));
    auto expectAt = [&](int r, int slot, Vec where) {
        const Vec v = atom(r, slot);
        EXPECT_NEAR(v.x, where.x, 1e-9) << r << "/" << slot;
        EXPECT_NEAR(v.y, where.y, 1e-9) << r << "/" << slot;
        EXPECT_NEAR(v.z, where.z, 1e-9) << r << "/" << slot;
    };
    expectAt(0, 2, {1, 0.5, 0});   // O at C
    expectAt(0, 4, {0, -3, 0.5});  // CG as read
    // The rule passes down the ring: CD1 and CD2 fall back to CG, the CE atoms to their CD, and CZ
    // to a CE, so the missing part collapses onto the last atom read.
    for (int slot = 5; slot <= 9; ++slot) expectAt(0, slot, {0, -3, 0.5}); // CD1 ... CZ all at CG
    expectAt(1, kCBSlot, {3.8, 0, 0}); // CB at CA
    expectAt(1, 2, {5, 1.6, 0});   // O as read; OXT and H take no slot
}

TEST_F(StructureReading, CoordinatesFillingTheirFields)
{
    PdbText pdb;
    // Each coordinate takes eight columns, and these numbers fill them with no blank between.
    // Splitting at blanks would join three values, so only reading by column gives 1003.8 - 1000 =
    // 3.8.
    pdb.raw("ATOM      1  CA  GLY A   1    1000.000-999.999-100.000  1.00  0.00")
        .raw("ATOM      2  CA  GLY A   2    1003.800-999.999-100.000  1.00  0.00")
        .raw("ATOM      3  CA  GLY A   3    1003.800-996.999 -99.000  1.00  0.00");
    ASSERT_EQ(read(pdb.text, 1, 0), 1);
    const Vec second = ca(1), third = ca(2);
    EXPECT_NEAR(second.x, 3.8, 1e-9);
    EXPECT_NEAR(second.y, 0, 1e-9);
    EXPECT_NEAR(third.y, 3.0, 1e-9);
    EXPECT_NEAR(third.z, 1.0, 1e-9);
}

TEST_F(StructureReading, UnknownOrCALessResiduesAreLeftOutAndTheLinkageSpansThem)
{
    struct Case {
        double spacing;
        int linked;
    };
    // SER is compared with GLY across the two omitted residues, at twice the spacing: 7.6 is too
    // far, 4.4 is linked, 4.5 is not, so the limit itself is excluded.
    for (const Case& c : {Case{3.8, 0}, Case{2.2, 1}, Case{2.25, 0}}) {
        PdbText pdb;
        pdb.backbone("GLY", 'A', 1, 0, 0, 0)
            .backbone("UNK", 'A', 2, c.spacing, 0, 0)
            .atom(" N  ", "ALA", 'A', 3, 2 * c.spacing, 1, 0) // no CA: left out
            .backbone("SER", 'A', 4, 2 * c.spacing, 0, 0);
        ASSERT_EQ(read(pdb.text), 1);
        EXPECT_EQ(dc.family().structSeq, "GS");
        EXPECT_EQ(dc.structure().linkedToPrevious[1], c.linked) << c.spacing;
        EXPECT_EQ(dc.structure().residueLabel[1], "A   4  ");
    }
}

TEST_F(StructureReading, SubunitChoice)
{
    PdbText one;
    one.backbone("GLY", 'A', 1, 0, 0, 0).backbone("ALA", 'A', 2, 3.8, 0, 0);
    ASSERT_EQ(read(one.text), 1);
    EXPECT_TRUE(ui.subunitRequests.empty());

    PdbText three;
    three.backbone("GLY", 'A', 1, 0, 0, 0)
        .backbone("ALA", 'B', 1, 10, 0, 0)
        .backbone("SER", ' ', 1, 20, 0, 0);
    // An answer with nothing chosen still yields a structure: the first subunit is taken and its
    // flag set.
    ui.subunitAnswers = {{false, false, false}};
    ASSERT_EQ(read(three.text), 1);
    EXPECT_EQ(dc.family().structSeq, "G");
    EXPECT_EQ(dc.structure().branchFlags[0], 1);

    ui.subunitAnswers = {{false, true, true}};
    ASSERT_EQ(read(three.text), 1);
    EXPECT_EQ(dc.family().structSeq, "AS");
    EXPECT_EQ(dc.structure().linkedToPrevious[1], 0);

    // From a family file: the stored choice and row are kept, nothing is asked.
    dc.SetSubunitChoice({1, 0, 1, 0, 0, 0, 0, 0});
    // The row carries gaps from the alignment. Reading with interactive 0 must leave it as it is,
    // while residueLetter holds the same letters without gaps.
    FamilyPart family = dc.family();
    family.structSeq = "G--S";
    dc.PutFamily(family);
    ASSERT_EQ(read(three.text, 0), 1);
    EXPECT_EQ(ui.subunitRequests.size(), 2u);
    EXPECT_EQ(dc.structure().residueLetter, "GS");
    EXPECT_EQ(dc.family().structSeq, "G--S");
    EXPECT_EQ(dc.structure().branchFlags, (std::array<int, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(StructureReading, MoreThanEightSubunitsShareTheLastChoice)
{
    PdbText pdb;
    for (int k = 0; k < 10; ++k) pdb.backbone("ALA", static_cast<char>('A' + k), 1, 10.0 * k, 0, 0);
    std::vector<bool> answer(8, true);
    // The eighth flag governs the eighth, ninth and tenth subunit, so turning it off leaves seven
    // residues. The question shows the three as one entry, "AAA".
    answer[7] = false;
    ui.subunitAnswers = {answer};
    ASSERT_EQ(read(pdb.text), 1);
    ASSERT_EQ(ui.subunitRequests.size(), 1u);
    EXPECT_EQ(ui.subunitRequests[0].subunitCount, 10);
    EXPECT_EQ(ui.subunitRequests[0].entrySequences.size(), 8u);
    EXPECT_EQ(ui.subunitRequests[0].entrySequences[7], "AAA");
    EXPECT_EQ(dc.structure().residueCount, 7);
    EXPECT_EQ(dc.structure().subunits.size(), 10u);
    EXPECT_EQ(dc.structure().residueLabel[6].substr(0, 1), "G");

    // Read again from a family file with the eighth choice on: the last three come back.
    dc.SetSubunitChoice(kEverySubunit);
    ASSERT_EQ(read(pdb.text, 0), 1);
    EXPECT_EQ(dc.structure().residueCount, 10);
}

TEST_F(StructureReading, NoFixedSizeLimit)
{
    auto chain = [](int residues) {
        PdbText pdb;
        for (int i = 0; i < residues; ++i)
            pdb.atom(" CA ", "GLY", static_cast<char>('A' + i / 1000), i % 1000, 3.8 * (i % 1000), 10.0 * (i / 1000), 0);
        return pdb.text;
    };
    ASSERT_EQ(read(chain(9000), 1, 0), 1);
    EXPECT_EQ(dc.structure().residueCount, 9000);
    EXPECT_EQ(dc.family().structSeq.size(), 9000u);
    EXPECT_EQ(dc.structure().residueLabel.back(), "I 999  ");
}

TEST_F(StructureReading, AResidueWithMoreThanSixtyAtomLines)
{
    PdbText pdb;
    pdb.backbone("LYS", 'A', 1, 0, 0, 0);
    // The CA of LYS is among the first lines, so the residue is stored despite 200 more; repeated
    // CG lines do not replace the first, at y -3.
    for (int i = 0; i < 200; ++i) pdb.atom(" CG ", "LYS", 'A', 1, 0, -3 - i, 0);
    // Here the CA comes only after sixty lines: the residue cannot be stored.
    for (int i = 0; i < 70; ++i) pdb.atom(" CG ", "ALA", 'A', 2, 3.8, -3, 0);
    pdb.atom(" CA ", "ALA", 'A', 2, 3.8, 0, 0);
    pdb.backbone("SER", 'A', 3, 7.6, 0, 0);
    ASSERT_EQ(read(pdb.text), 1);
    EXPECT_EQ(dc.family().structSeq, "KS");
    EXPECT_NEAR(atom(0, 4).y, -3, 1e-9); // the first CG line
}

TEST_F(StructureReading, DegenerateStructures)
{
    PdbText unknown;
    // Neither name has a residue type, so no residue is left and the read is refused like a file
    // without atoms.
    unknown.backbone("UNK", 'A', 1, 0, 0, 0).backbone("HOH", 'A', 2, 3.8, 0, 0);
    EXPECT_EQ(read(unknown.text), 0);
    expectNoStructure("Invalid 3D Structure " + dir.file("test.pdb"));

    // One residue: the CA atoms coincide, the farthest atom sets the size.
    PdbText single;
    single.backbone("ALA", 'A', 1, 5, 5, 5);
    ASSERT_EQ(read(single.text), 1);
    EXPECT_TRUE(std::isfinite(dc.structure().viewScale));
    EXPECT_GT(dc.structure().viewScale, 0);
    EXPECT_NEAR(dc.structure().caX[0], 0, 1e-12);
    EXPECT_NEAR(Length(Minus(atom(0, 3), ca(0))), 1.5, 1e-9);
    for (double v : dc.structure().atomX) EXPECT_LE(std::abs(v), dc.view().viewCentre);

    // A single CA: every point coincides; one ångström is the radius.
    PdbText lone;
    lone.atom(" CA ", "GLY", 'A', 1, 1, 2, 3).atom(" CA ", "GLY", 'A', 1, 7, 7, 7);
    ASSERT_EQ(read(lone.text, 1, 0), 1);
    EXPECT_EQ(dc.structure().residueCount, 1);
    // A squared radius of 1 gives viewCentre / sqrt(1.1), about 5 per cent less than viewCentre;
    // without a fallback radius the scale would divide by zero.
    EXPECT_NEAR(dc.structure().viewScale, dc.view().viewCentre / std::sqrt(1.1), 1e-9);
    EXPECT_TRUE(std::isfinite(dc.cutoffSquared));
}

TEST_F(StructureReading, DamagedFiles)
{
    struct Case {
        const char* what;
        std::string text;
        std::string sequence; // empty: refused as no structure
    };
    PdbText good;
    good.backbone("GLY", 'A', 1, 0, 0, 0).backbone("ALA", 'A', 2, 3.8, 0, 0);
    // This line ends inside the y column; the next three hold a y field that is not a plain
    // decimal number. nan and 1e+02 matter because ordinary number parsing accepts them.
    const std::string cutCA = "ATOM      2  CA  SER A   3       7.600   0.0";
    const std::string wordCA = "ATOM      2  CA  SER A   3       7.600     abc   0.000  1.00  0.00";
    const std::string nanCA = "ATOM      2  CA  SER A   3       7.600     nan   0.000  1.00  0.00";
    const std::string expCA = "ATOM      2  CA  SER A   3       7.600   1e+02   0.000  1.00  0.00";
    const std::string wordCB = "ATOM      2  CB  ALA A   2       3.800  -1.500  ??????  1.00  0.00";
    const Case cases[] = {
        {"empty", "", ""},
        {"no atoms", "HEADER    NOTHING\nREMARK\nEND\n", ""},
        {"cut CA line", good.text + cutCA + "\n", "GA"},
        {"word for a coordinate", good.text + wordCA + "\n", "GA"},
        {"not a number", good.text + nanCA + "\n", "GA"},
        {"exponent", good.text + expCA + "\n", "GA"},
        {"short lines", "ATOM\nATOM \nATOM      1  CA\n" + good.text, "GA"},
        {"damaged side chain", "ATOM      1  CA  ALA A   2       3.800   0.000   0.000\n" + wordCB + "\n", "A"},
        {"CR LF line ends", "ATOM      1  CA  ALA A   2       3.800   0.000   0.000\r\n", "A"},
        {"CR line ends", [&] {
             std::string text = good.text;
             std::replace(text.begin(), text.end(), '\n', '\r');
             return text;
         }(), "GA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        const int ok = read(c.text);
        if (c.sequence.empty()) {
            EXPECT_EQ(ok, 0);
            expectNoStructure("Invalid 3D Structure " + dir.file("test.pdb"));
        } else {
            ASSERT_EQ(ok, 1);
            EXPECT_EQ(dc.family().structSeq, c.sequence);
            // The damaged CA values stand in the y column, so caY is where an accepted nan would
            // appear.
            for (double v : dc.structure().caY) EXPECT_TRUE(std::isfinite(v));
        }
    }
    // The damaged CB takes the CA position.
    read(cases[7].text);
    EXPECT_NEAR(Length(Minus(atom(0, kCBSlot), ca(0))), 0, 1e-12);

    EXPECT_EQ(readFile(dir.file("missing.pdb")), 0);
    expectNoStructure("Invalid path " + dir.file("missing.pdb"));
    // A directory is reported as an invalid path like a missing file, apart from the message for
    // files that open but hold no structure.
    EXPECT_EQ(readFile(dir.path().string()), 0);
    expectNoStructure("Invalid path " + dir.path().string());
}

TEST_F(StructureReading, BinaryAndHugeFiles)
{
    std::mt19937 random(7);
    std::string binary(1 << 20, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    EXPECT_EQ(read(binary), 0);
    expectNoStructure("Invalid 3D Structure " + dir.file("test.pdb"));

    // A million lines: hydrogens, remarks and one very long line around a small protein.
    std::string huge;
    huge.reserve(40 << 20);
    huge += "REMARK " + std::string(1 << 20, 'x') + "\n";
    PdbText protein;
    protein.backbone("GLY", 'A', 1, 0, 0, 0).backbone("ALA", 'A', 2, 3.8, 0, 0);
    huge += protein.text;
    // The line ends after the residue number and has no coordinates; half a million copies belong
    // to residue 2 and must not add slots to it.
    const std::string hydrogen = "ATOM      9  HB  ALA A   2\n";
    for (int i = 0; i < 1000000; ++i) huge += (i % 2) ? hydrogen : std::string("REMARK\n");
    ASSERT_EQ(read(huge), 1);
    EXPECT_EQ(dc.family().structSeq, "GA");
    EXPECT_EQ(dc.structure().atomCount, 3 + 4);
}

TEST_F(StructureReading, FailureInAFamilyReadIsSilent)
{
    FamilyPart family = dc.family();
    // A row is put in first, so that its removal by the failed read can be seen; with interactive
    // 0 the failure shows only in the result and the emptied workspace.
    family.structSeq = "G-A";
    dc.PutFamily(family);
    EXPECT_EQ(readFile(dir.file("gone.pdb"), 0), 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dc.structure().residueCount, 0);
    EXPECT_TRUE(dc.structure().file.empty());
    EXPECT_TRUE(dc.family().structSeq.empty());
}

TEST_F(StructureReading, DepthOrder)
{
    PdbText pdb;
    // Sorted by z these are -5, -1, 0, 3, 3, which are residues 4, 1, 3 and then 2 before 0; the
    // order runs from the farthest to the nearest.
    const double z[] = {3, -1, 3, 0, -5};
    for (int i = 0; i < 5; ++i) pdb.atom(" CA ", "GLY", 'A', i + 1, 3.8 * i, 0, z[i]);
    ASSERT_EQ(read(pdb.text, 1, 0), 1);
    // Ascending depth; of the two equal depths the later residue comes first.
    EXPECT_EQ(dc.structure().drawOrder, (std::vector<int>{4, 1, 3, 2, 0}));
}

} // namespace
