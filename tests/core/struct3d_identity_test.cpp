// Whether a structure belongs to the family before it stretches the alignment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "struct3d/StructureIdentity.h"
#include "support/PdbLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

TEST(StructureIdentity, BestIdentityOverTheStructuresLength)
{
    struct Case {
        const char* structure;
        std::vector<std::string> proteins;
        double expected;
    };
    const Case cases[] = {
        {"ACDEFGHIKL", {"ACDEFGHIKL"}, 100.0},
        {"ACDEFGHIKL", {"--ACD-EFGHIKL--"}, 100.0},             // gaps of the row do not count
        {"ACDEFGHIKL", {"WWWWW", "ACDEFWWWWW"}, 50.0},           // the best protein counts
        {"ACDEFGHIKL", {"ACDEF"}, 50.0},                         // a shorter protein covers half
        {"ACDEF", {"MMMMMMMMACDEFMMMMMMMMM"}, 100.0},            // end gaps are free
        {"XXXXX", {"XXXXX"}, 0.0},                               // unknown residues match nothing
        {"acdef", {"ACDEF"}, 100.0},
        {"", {"ACDEF"}, 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(BestIdentity(c.structure, c.proteins), c.expected) << c.structure;

    // A peptide family against a long unrelated protein stays far below the threshold.
    std::string longProtein;
    for (int i = 0; i < 70; ++i) longProtein += "MKVLAAGIWS";
    EXPECT_LT(BestIdentity(longProtein, {"ELLKKLLEELKG", "ELLKKALEELKG"}), kMinStructureIdentity);
}

class ConfirmStructure : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    std::string structure(const std::string& residues)
    {
        static const char* const kNames[] = {"GLY", "ALA", "SER", "LYS"};
        const std::string letters = "GASK";
        PdbText pdb;
        for (std::size_t i = 0; i < residues.size(); ++i)
            pdb.backbone(kNames[letters.find(residues[i])], 'A', static_cast<int>(i + 1), 3.8 * i, 0, 0);
        dir.write("s.pdb", pdb.text);
        return dir.file("s.pdb");
    }
    void family(const std::vector<std::string>& rows)
    {
        FamilyPart family = dc.family();
        family.seqCount = static_cast<int>(rows.size());
        family.seq.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) family.seq[i].aligned = rows[i];
        dc.PutFamily(family);
    }
};

TEST_F(ConfirmStructure, AsksOnlyForAnUnrelatedStructureNamingTheIdentity)
{
    family({"GASKGASKGA", "KKKKKKKKKK"});
    EXPECT_TRUE(ConfirmStructureFitsFamily(dc, structure("GASKGASKGA")));
    EXPECT_TRUE(ui.messages.empty());

    const std::string unrelated = structure("GGGGGGGGGGGGGGGGGGGG");
    ui.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(ConfirmStructureFitsFamily(dc, unrelated));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OkCancel);
    // Pairing the first protein's three spread glycines costs more than it gains: one glycine
    // of twenty residues.
    EXPECT_NE(ui.messages[0].text.find(" 5.0 %"), std::string::npos) << ui.messages[0].text;

    ui.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(ConfirmStructureFitsFamily(dc, unrelated));

    // Nothing to compare: no family, or a file the reader will refuse itself.
    ui.messages.clear();
    EXPECT_TRUE(ConfirmStructureFitsFamily(dc, dir.file("missing.pdb")));
    family({});
    EXPECT_TRUE(ConfirmStructureFitsFamily(dc, unrelated));
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
