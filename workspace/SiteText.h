#pragma once
// The residues of the current site as text, for the clipboard.

#include <string>

class DataCommon;

// One line a protein, "name<TAB>residues", in the order shown, then the structure row when
// there is one; real residues even in the differ display. Empty without a current site.
std::string SiteResiduesText(DataCommon& dc);
