// Structures as the archive deposits them: ensembles, modified residues, numbers of any size,
// unusable coordinates, old line ends, compressed files that inflate without bound, and files
// that changed since their family was saved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "struct3d/ResidueTypes.h"
#include "struct3d/StructureSource.h"
#include "support/LoadedStructure.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Chain A of 3AL1, Ac-ELLKKLLEELKG.
const std::string kChainA = "ELLKKLLEELKG";

TEST(DepositedStructures, EnsemblesGiveTheirFirstModel)
{
    // The reference: a file with one model, against which the coordinates of both ensembles are
    // measured.
    const LoadedStructure single(StructureTestData("3al1-semet.pdb"));
    for (const char* name : {"3al1-ensemble.pdb", "3al1-ensemble.cif"}) {
        SCOPED_TRACE(name);
        const LoadedStructure ensemble(StructureTestData(name));
        ASSERT_EQ(ensemble.ok, 1) << ensemble.message();
        EXPECT_EQ(ensemble.dc.structure().residueLetter, kChainA);
        EXPECT_EQ(ensemble.dc.family().structSeq, kChainA);
        EXPECT_EQ(ensemble.dc.structure().subunits.size(), 1u);
        // The count is of models skipped, not of models in the file, so three models give 2.
        EXPECT_EQ(ensemble.dc.structureNotes.modelsLeftOut, 2);
        EXPECT_EQ(StructureNotesText(ensemble.dc.structureNotes), "first model read, 2 further models left out");
        // The first model stands where the single chain stands, not at the mean of the models.
        for (int r = 0; r < 12; ++r) EXPECT_NEAR(ensemble.caX(r) - ensemble.caX(0), single.caX(r) - single.caX(0), 1e-9);
        // The differences above would not notice a shift of the whole chain, so the stored
        // position of the first CA is compared too.
        EXPECT_NEAR(ensemble.dc.structure().caX[0], single.dc.structure().caX[0], 1e-9);
    }
    EXPECT_EQ(single.dc.structureNotes.modelsLeftOut, 0);
    EXPECT_EQ(StructureNotesText(single.dc.structureNotes), "");
}

TEST(DepositedStructures, ModifiedResiduesReadAsTheirParent)
{
    // Leu 103 deposited as selenomethionine (HETATM MSE), and three waters after the chain.
    const std::string semet = "ELMKKLLEELKG";
    const LoadedStructure pdb(StructureTestData("3al1-semet.pdb"));
    const LoadedStructure cif(StructureTestData("3al1-semet.cif"));
    for (const LoadedStructure* loaded : {&pdb, &cif}) {
        ASSERT_EQ(loaded->ok, 1) << loaded->message();
        EXPECT_EQ(loaded->dc.structure().residueLetter, semet);
        // The waters after the chain must not open a subunit of their own, nor lengthen the label
        // and coordinate lists checked below.
        ASSERT_EQ(loaded->dc.structure().subunits.size(), 1u);
        EXPECT_EQ(loaded->dc.structure().subunits[0].sequence, semet);
        EXPECT_EQ(loaded->dc.structure().residueLabel.size(), semet.size());
        EXPECT_EQ(loaded->dc.structure().caX.size(), semet.size());
        // Methionine's slots: the selenium is not a sulphur, so SD sits on CG, CE is found.
        EXPECT_EQ(loaded->dc.structure().firstAtom[3] - loaded->dc.structure().firstAtom[2], static_cast<int>(AtomSlots('M').size()));
    }
    // Compared without tolerance: both formats must lead to the same atoms in the same order with
    // the same numbers.
    EXPECT_EQ(cif.dc.structure().atomX, pdb.dc.structure().atomX);

    struct Case {
        const char* name;
        char letter;
    };
    // Modified residues take the letter of their parent, and blanks around a name do not matter.
    // Water, a capping group, SEC and an empty name have no parent here and give X.
    for (const Case& c : {Case{"MSE", 'M'}, {"SEP", 'S'}, {"TPO", 'T'}, {"HYP", 'P'}, {"MLY", 'K'}, {"DAL", 'A'},
                          {"HID", 'H'}, {" LYS", 'K'}, {"HOH", 'X'}, {"SEC", 'X'}, {"ACE", 'X'}, {"", 'X'}})
        EXPECT_EQ(TypeLetter(ResidueType(c.name)), c.letter) << c.name;
    EXPECT_TRUE(IsModifiedAminoAcid("MSE"));
    // MET has the letter M as well, but it is the standard residue, so having a letter is not
    // enough to count as modified.
    EXPECT_FALSE(IsModifiedAminoAcid("MET"));
    EXPECT_FALSE(IsModifiedAminoAcid("HOH"));
}

TEST(DepositedStructures, ResidueNumbersOfAnySizeStayDistinct)
{
    const LoadedStructure cif(StructureTestData("3al1-numbering.cif"));
    ASSERT_EQ(cif.ok, 1) << cif.message();
    EXPECT_EQ(cif.dc.structure().residueLetter, kChainA);
    // A label is the chain, the number, the insertion code or a blank, and a final blank. The
    // first three numbers share their last four digits and would coincide if cut to four places.
    // The sign and codes of two letters must be kept for the same reason.
    const std::vector<std::string> first{"A10005  ", "A20005  ", "A30005  ", "A-1000  ",
                                         "A1000  ",  "A1000A ",  "A1000AB ", "A-1000A "};
    EXPECT_EQ(std::vector<std::string>(cif.dc.structure().residueLabel.begin(), cif.dc.structure().residueLabel.begin() + 8), first);
}

TEST(DepositedStructures, OverflowingNumbersAreRefusedWithTheLine)
{
    const std::string path = StructureTestData("3al1-overflow.cif");
    const LoadedStructure cif(path);
    EXPECT_EQ(cif.ok, 0);
    // The file is refused as a whole: the residues read before the faulty row are not kept.
    EXPECT_EQ(cif.dc.structure().residueCount, 0);
    const std::string message = cif.message();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    // 4294967297 is 2^32 + 1, which would turn into residue 1 if it were cut to 32 bits.
    EXPECT_NE(message.find("residue number 4294967297"), std::string::npos) << message;
    EXPECT_NE(message.find("ATOM 35 N N . LYS Apoly A . ? -8.899 -1.853 -6.025 1 6.59 ? 4294967297 A 1"),
              std::string::npos)
        << message;
}

TEST(DepositedStructures, ResiduesWithoutUsableCoordinatesAreCountedAndNamed)
{
    // CA of 103 '?', of 105 nan, of 107 1e7; CB of 108 inf.
    const LoadedStructure cif(StructureTestData("3al1-bad-coordinates.cif"));
    ASSERT_EQ(cif.ok, 1) << cif.message();
    // The chain starts at residue 101, so 103, 105 and 107 are the letters at 2, 4 and 6 of
    // ELLKKLLEELKG.
    EXPECT_EQ(cif.dc.structure().residueLetter, "ELKLEELKG");
    // Three and not four: a residue is left out for its CA, while 108 lacks only a CB and stays.
    EXPECT_EQ(cif.dc.structureNotes.unusableResidues, 3);
    EXPECT_EQ(cif.dc.structureNotes.firstUnusable, "A 103");
    EXPECT_EQ(StructureNotesText(cif.dc.structureNotes), "3 residues without usable coordinates left out, the first A 103");
    // The CB without a number takes its CA's place, like a missing atom.
    const int glu108 = 4;
    // Residue 108 stood at index 7, and the three left out before it bring it to 4. Its atoms
    // begin at firstAtom, with the CB at a fixed offset from there.
    const int cb = cif.dc.structure().firstAtom[glu108] + kCBSlot;
    EXPECT_EQ(cif.dc.structure().atomX[cb], cif.dc.structure().caX[glu108]);
    // One infinite or undefined number would spoil anything computed over the atoms, so the
    // substitution has to reach the whole array.
    for (double x : cif.dc.structure().atomX) ASSERT_TRUE(std::isfinite(x));

    // A fixed-column file: a CA of 10 km, one without a number, one written as an exponent.
    std::string pdb;
    // Each text is exactly 8 characters, the width of the x field, so the columns after it stay in
    // place. Residues 1 and 5 are usable, which leaves 2 as the first one reported.
    const char* xs[] = {"   0.000", "10000000", "   1.0e1", "        ", "   3.800"};
    for (int i = 0; i < 5; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "ATOM  %5d  CA  GLY A%4d    %s   0.000   0.000  1.00  0.00           C\n", i + 1,
                      i + 1, xs[i]);
        pdb += line;
    }
    TempDir dir;
    dir.write("bad.pdb", pdb);
    const LoadedStructure fixed(dir.file("bad.pdb"));
    ASSERT_EQ(fixed.ok, 1) << fixed.message();
    EXPECT_EQ(fixed.dc.structure().residueCount, 2);
    EXPECT_EQ(fixed.dc.structureNotes.unusableResidues, 3);
    EXPECT_EQ(fixed.dc.structureNotes.firstUnusable, "A   2");
}

TEST(DepositedStructures, CarriageReturnLineEndsReadLikeLineFeeds)
{
    TempDir dir;
    for (const char* name : {"3al1-semet.cif", "3al1-semet.pdb"}) {
        SCOPED_TRACE(name);
        const LoadedStructure lf(StructureTestData(name));
        std::string text = ReadFile(StructureTestData(name));
        // Leaves no line feed in the file, so a reader that splits on LF alone would see a single
        // line.
        std::replace(text.begin(), text.end(), '\n', '\r');
        dir.write(name, text);
        const LoadedStructure cr(dir.file(name));
        ASSERT_EQ(cr.ok, 1) << cr.message();
        EXPECT_EQ(cr.dc.structure().residueLetter, lf.dc.structure().residueLetter);
        EXPECT_EQ(cr.dc.structure().atomX, lf.dc.structure().atomX);
    }
}

// Returns void because the fatal ASSERT macros return from the function without a value. A caller
// goes on after such a failure, which is still recorded.
void WriteGzip(const std::string& path, const std::string& head, const std::string& text, int copies)
{
    // The 9 asks for the strongest compression: repeated characters shrink to a tiny file, so the
    // size on disk says little about the text inside.
    gzFile out = gzopen(path.c_str(), "wb9");
    ASSERT_NE(out, nullptr);
    gzputs(out, head.c_str());
    for (int i = 0; i < copies; ++i)
        ASSERT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    // Closing writes out what is still buffered and the gzip trailer, so the file is complete
    // before it is read.
    gzclose(out);
}

TEST(DepositedStructures, CompressedTextIsBounded)
{
    TempDir dir;
    // Four megabytes of comment lines: well within a limit of eight, beyond one of one.
    WriteGzip(dir.file("inflating.cif.gz"), "data_x\n", std::string(1 << 20, '#') + "\n", 4);
    EXPECT_NO_THROW(ReadStructureFile(dir.file("inflating.cif.gz"), std::size_t{8} << 20));
    try {
        // The limit counts inflated bytes. The header line and the first copy already make 7 +
        // 1048577, more than the 1048576 allowed.
        ReadStructureFile(dir.file("inflating.cif.gz"), std::size_t{1} << 20);
        ADD_FAILURE() << "read beyond the limit";
    } catch (const StructureFormatError& error) {
        EXPECT_EQ(std::string(error.what()),
                  dir.file("inflating.cif.gz") + ": the compressed file inflates to more than 1 MB of text");
    }
}

// A family saved with the whole chain A, whose structure file has since lost Leu 106.
class ChangedStructure : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override
    {
        // Copied under the name that the family file gives for its structure, and placed beside
        // it, so that the family finds the shorter chain.
        std::filesystem::copy_file(StructureTestData("3al1-lost.pdb"), dir.file("3al1.pdb"));
        // The stored structure row is the full chain of twelve, while the file beside it has
        // eleven residues. That disagreement is what raises the question in both tests.
        dir.write("family.nsa", "//Kelmor data format\n3al1.pdb\n1 1\n--" + kChainA +
                                    "\n" + "one\n--" + kChainA + "\n1.5\n1\n");
        // Names the file; the family is read later, when a test calls IsValidFile, which leaves
        // time to script an answer.
        dc.SetFamilyFile(dir.file("family.nsa"));
    }
};

TEST_F(ChangedStructure, CancelKeepsTheWorkspaceAsItWas)
{
    // The workspace holds another structure already, laid on no family.
    dc.SetStructureFile(StructureTestData("3al1-semet.pdb"));
    ASSERT_EQ(dc.StructInMemory(1), 1);
    // A copy taken before the attempt, to show that cancelling brings back the same path.
    const std::string keptFile = dc.structure().file;
    dc.SetFamilyFile(dir.file("family.nsa"));

    // Must be queued before IsValidFile, which asks the question while it reads the family.
    ui.answers.push_back(MsgAnswer::Cancel);
    // Cancelling still returns true here. That no family was taken over shows in FamInMem and
    // seqCount.
    ASSERT_TRUE(dc.IsValidFile(0));
    EXPECT_EQ(dc.FamInMem(), 0);
    EXPECT_EQ(dc.family().seqCount, 0);
    EXPECT_EQ(dc.structure().residueCount, 12);
    EXPECT_EQ(dc.Lock3D(), 1);
    EXPECT_EQ(dc.structure().residueLetter, "ELMKKLLEELKG");
    // The row follows the structure that was kept, so nothing of the cancelled family's row may
    // remain.
    EXPECT_EQ(dc.family().structSeq, "ELMKKLLEELKG");
    EXPECT_EQ(dc.structure().file, keptFile);
    EXPECT_EQ(dc.structure().name, "3al1-semet");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OkCancel);
    // With 106 gone, the seventh residue in the file is 108, a glutamate, while the seventh letter
    // of ELLKKLLEELKG is L. The six before it agree, so this is the first mismatch.
    EXPECT_EQ(ui.messages[0].text,
              "The structure 3al1.pdb no longer matches the structure row stored in the family: residue 7 of the "
              "file is GLU A 108, the row holds L. The row is laid again from column 0; Cancel leaves the family "
              "as it was.");
}

TEST_F(ChangedStructure, AgreeingLaysTheRowAgain)
{
    // No answer is scripted, and the row is laid again all the same: without a script the
    // interface's reply counts as agreement.
    ASSERT_TRUE(dc.IsValidFile(0));
    ASSERT_EQ(dc.FamInMem(), 1);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(dc.structure().residueCount, 11);
    // Compared over the eleven residues from column 0; what the row holds after them is left open.
    EXPECT_EQ(dc.family().structSeq.substr(0, 11), "ELLKKLEELKG");
}

} // namespace
