// mmCIF syntax as writers use it, read off the text without a document, and malformed text
// refused with its line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "struct3d/ResidueTypes.h"
#include "struct3d/StructureSource.h"

namespace {

// Puts the residues into one text, so a single comparison covers their number, order, chain, label
// and type. In "Z:Z  12B H|" the chain is Z, the label "Z  12B " holds the chain, the number in
// four places and the insertion code, and H is the type.
std::string Labels(const StructureFileContent& content)
{
    std::string labels;
    for (const StructureResidue& residue : content.residues)
        labels += residue.chain + std::string(":") + residue.label + TypeLetter(residue.type) + '|';
    return labels;
}

// A text field holding reserved words, quoted values with blanks, a save frame with a tag of
// the atom table, columns in their own order and letter case, a residue name as a text field,
// a comment right after a quote, null values, stop_, and a second block with another table.
const std::string kCorners = R"(data_corners
_struct.title
;Loop_ and data_ within a text field
are text
;
_symmetry.space_group_name_H-M 'P 1 21 1'
_struct_keywords.text "HELIX, 'DESIGNED' PEPTIDE"
save_kept_apart
_atom_site.Cartn_x 99
save_
loop_
_ATOM_SITE.CARTN_Z
_atom_site.type_symbol
_atom_site.auth_seq_id
_atom_site.Cartn_y
_atom_site.auth_atom_id
_atom_site.Cartn_x
_atom_site.auth_comp_id
_atom_site.auth_asym_id
_atom_site.pdbx_PDB_ins_code
3.0 C 10 2.0 CA 1.0 LEU 'Z'# a comment right after a quote
?
3.0 C 11 2.0 "CA" 4.8
;MSE
;
Z .
3.0 SE 11 2.0 SE 4.8 MSE Z .
3 C 12 ? CA 8.6 HIS Z B
stop_
data_second
loop_
_atom_site.Cartn_x
_atom_site.Cartn_y
_atom_site.Cartn_z
_atom_site.auth_seq_id
_atom_site.auth_atom_id
_atom_site.auth_comp_id
1 2 3 1 CA TRP
)";

TEST(CifText, WritersSyntaxGivesTheFirstBlocksAtomRows)
{
    // The same text is read with three line ends: LF, CR alone and CRLF. Text fields and comments
    // depend on where a line starts or ends, so each form must give the same residues.
    std::string crOnly = kCorners;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    std::string crLf;
    for (char c : kCorners) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {kCorners, crOnly, crLf}) {
        const StructureFileContent content = ReadMmcifText(text, "corners.cif");
        // The tryptophan of the second block must not show up, nor may the 99 in the save frame
        // count as a column of the table. MSE reads as M.
        EXPECT_EQ(Labels(content), "Z:Z  10  L|Z:Z  11  M|Z:Z  12B H|");
        ASSERT_EQ(content.residues.size(), 3u);
        const StructureResidue& leucine = content.residues[0];
        // Both the atom and its position can be absent, so both are checked before they are
        // followed.
        ASSERT_TRUE(leucine.firstCA && leucine.firstCA->position);
        EXPECT_EQ(leucine.firstCA->position->x, 1.0);
        // z is the first value of the row and x the sixth: columns are found by their tags, not by
        // their places.
        EXPECT_EQ(leucine.firstCA->position->z, 3.0);
        const StructureResidue& selenomethionine = content.residues[1];
        // The two rows of residue 11 join into one residue, although the first names it in a text
        // field and the second as a plain word.
        ASSERT_EQ(selenomethionine.atoms.size(), 2u);
        // The length is passed because the name is a fixed run of characters padded with blanks.
        EXPECT_EQ(std::string(selenomethionine.atoms[1].name.data(), 4), "SE  ");
        // A '?' coordinate is no position.
        ASSERT_TRUE(content.residues[2].firstCA);
        EXPECT_FALSE(content.residues[2].firstCA->position);
        EXPECT_EQ(content.modelsLeftOut, 0);
    }
}

TEST(CifText, TablesWithoutRowsOrWrittenAsPairs)
{
    struct Case {
        const char* text;
        const char* labels;
    };
    // A table that lacks a coordinate column, or has no rows, gives no residues and is not an
    // error. The first case also shows label_ tags serving where the auth_ ones are absent.
    const Case cases[] = {
        // One atom: the table's tags each with their single value.
        {"data_one\n_atom_site.Cartn_x 1.0\n_atom_site.Cartn_y 2\n_atom_site.Cartn_z 3\n_atom_site.auth_seq_id 7\n"
         "_atom_site.label_atom_id CA\n_atom_site.label_comp_id ALA\n_atom_site.auth_asym_id Q\n",
         "Q:Q   7  A|"},
        // A table without a column it needs, one without rows, none at all.
        {"data_x\nloop_\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.auth_seq_id\n_atom_site.label_atom_id\n"
         "1 2 3 CA\n",
         ""},
        {"data_x\nloop_\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.auth_seq_id\n", ""},
        {"data_x\n_entry.id x\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StructureFileContent content = ReadMmcifText(c.text, "x.cif");
        EXPECT_EQ(Labels(content), c.labels);
        EXPECT_EQ(content.modelsLeftOut, 0);
    }
}

TEST(CifText, MalformedTextIsRefusedWithItsLine)
{
    const std::string table = "data_x\nloop_\n_atom_site.label_atom_id\n_atom_site.auth_seq_id\n"
                              "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n";
    struct Case {
        std::string text;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {table + "CA 1 0 0 0\nCA 2 'x 0 0\n", 9, "value opened by ' is not closed on its line"},
        {table + "CA 1 0 0 0\nCA 2 0 \"0\n0\n", 9, "value opened by \" is not closed on its line"},
        {"data_x\n_a.b\n;text\nnever closed\n", 3, "text field opened by ';' is never closed"},
        {"data_x\n_a.b\n;text\n;x\n", 4, "a blank expected after the ';' closing a text field"},
        {table + "CA 1 0 0 0\nCA 2 0\n0\n", 2, "the loop holds 9 values up to line 10, not whole rows of 5 columns"},
        {"data_x\n_a.b\n_a.c 1\n", 2, "_a.b has no value"},
        {"data_x\n_a.b 1 2\n", 2, "value 2 belongs to no tag"},
        {"\n_a.b 1\ndata_x\n", 2, "a data block header (data_) expected"},
        {"data_x\nloop_\n1 2\n", 2, "loop_ without tags"},
        {"data_x\n_a.b 1\n_A.B 2\n", 3, "tag _A.B given twice"},
        {"data_x\n_a.b 1\ndata_X\n", 3, "data block X given twice"},
        {"data_x\nsave_f\n_a.b 1\n", 4, "save frame of line 2 is not closed by save_"},
        {"data_x\n_a.b 1\nsave_\n", 3, "save_ closes no frame"},
        {"data_x\nstop_\n", 2, "stop_ outside a loop"},
        {"data_x\n_a.b caf\xc3\xa9\n", 2, "character 0xC3 is allowed only within quotes or text fields"},
        {"data_x\n_a.b loop_x\n", 2, "\"loop_x\" begins with a reserved word"},
        {"data_x\n_a.b $frame\n", 2, "\"$frame\": a value beginning with $ must be quoted"},
        {table + "CA 1 0 0 0\nCA 99999999999 0 0 0\n", 9,
         "residue number 99999999999 out of range or unreadable in the row\nCA 99999999999 0 0 0"},
        {"data_x\nloop_\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.auth_seq_id\n1 2 3 4\n", 2,
         "the atom table names no atoms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Line numbers must come out the same when the lines end in CR alone.
        for (const bool crOnly : {false, true}) {
            std::string text = c.text;
            if (crOnly) std::replace(text.begin(), text.end(), '\n', '\r');
            try {
                // The path serves the message; the text comes from memory, so no such file has to
                // exist.
                ReadMmcifText(text, "/d/bad.cif");
                // Reached only when nothing was thrown, which would mean the malformed text was
                // accepted.
                ADD_FAILURE() << "read";
            } catch (const StructureFormatError& error) {
                const std::string message = error.what();
                // rfind from position 0 asks whether the message begins with this text; more may
                // follow it. The row is quoted after a line feed even when the file itself uses
                // CR.
                EXPECT_EQ(message.rfind("/d/bad.cif, line " + std::to_string(c.line) + ": " + c.what, 0), 0u) << message;
            }
        }
    }
}

} // namespace
