// The five texts of the frame's status bar for the cell under the caret.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "struct3d/ResidueTypes.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"

namespace {

// Indexes into the array given to showStatusTexts, so the order must match the order of the status
// bar's parts.
enum StatusPart { kAlignColumn, kResidueNumber, kRowName, kPropertyValue, kSites };

std::string PropertyText(const DataCommon& dc, char residue)
{
    const int column = NumberAA(residue);
    // The selected scale is checked against the values actually held before it is used as an
    // index, and a residue column beyond the table also reads as NONE.
    const bool known = dc.properties().count > 0 && dc.settings().statusProperty >= 0 &&
                       dc.settings().statusProperty < static_cast<int>(dc.properties().values.size()) &&
                       column < kPropertyColumns;
    if (!known) return "ppt  NONE";
    // Large enough for any finite double: "%.2f" can print 309 digits before the point, besides
    // the sign, the decimals and the prefix.
    char text[400];
    std::snprintf(text, sizeof text, "ppt  %.2f", dc.properties().values[dc.settings().statusProperty][column]);
    return text;
}

// "pdb" and the residue's label (chain, number, insertion code; seven columns at least), then its name.
std::string StructureLabelText(const DataCommon& dc, int residue)
{
    if (residue < 0 || residue >= static_cast<int>(dc.structure().residueLabel.size())) return {};
    const std::string& label = dc.structure().residueLabel[residue];
    return "pdb " + label + std::string(label.size() < 7 ? 7 - label.size() : 0, ' ') +
           std::string(TypeName(dc.structure().residueLetter[residue]));
}

// Gives '\0' past the end of a row, which also covers an empty structure row.
char CharAt(const std::string& row, int column)
{
    return column < static_cast<int>(row.size()) ? row[column] : '\0';
}

} // namespace

// Fills the parts for one cell and sends all five to the interface. Outside the alignment or the
// rows only the sites text is set, so the other four are shown empty. View 3 ignores the row and
// needs a structure instead.
void DataCommon::SetStatus(int view, int column, int row)
{
    std::array<std::string, 5> parts;
    sites_.count = std::max(sites_.count, 0);
    parts[kSites] = "sites " + std::to_string(sites_.count) + ", current " +
                    (sites_.current >= 0 && sites_.current < sites_.count ? std::to_string(sites_.current + 1) : "new");

    const bool structureView = view == 3;
    const bool outside = column < 0 || column >= family_.alignLength ||
                         (structureView ? structure_.residueCount <= 0 : row < 0 || row >= family_.seqCount);
    if (!outside) {
        parts[kAlignColumn] = "aa ali " + std::to_string(column + 1);
        if (!structureView) {
            const std::string& text = family_.seq[row].aligned;
            // The residue number counts the non-gap characters up to and including the column: in
            // "A-CD" column 2 gives 2, and on the gap at column 1 it stays 1. Differ marks count
            // as residues, so the number is the same in either display.
            const int upTo = std::min(column + 1, static_cast<int>(text.size()));
            const auto residues = std::count_if(text.begin(), text.begin() + upTo, [](char c) { return c != '-'; });
            parts[kResidueNumber] = "aa prot " + std::to_string(residues);
            parts[kRowName] = "sequ  " + std::to_string(row + 1);
            // A differ mark stands for row 0's residue.
            char residue = CharAt(text, column);
            if (residue == '.') residue = CharAt(family_.seq[0].aligned, column);
            parts[kPropertyValue] = PropertyText(*this, residue);
        } else {
            const int residue = GetNumOnlyCA(column);
            // The index is 0-based and shown from 1; a negative one gets an empty label from
            // StructureLabelText.
            parts[kResidueNumber] = "aa prot " + std::to_string(residue + 1);
            parts[kRowName] = StructureLabelText(*this, residue);
            parts[kPropertyValue] = PropertyText(*this, CharAt(family_.structSeq, column));
        }
    }
    ui.showStatusTexts(parts);
}
