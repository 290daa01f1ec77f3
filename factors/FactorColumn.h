#pragma once
// One factor's values without a combination slot: for callers that compute many factors
// side by side.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "factors/FactorSlot.h"
#include "workspace/Limits.h"

class DataCommon;

// Fills values and missing (one entry per sequence of the family, as the slot columns of
// the workspace) for a factor of any function code, 0 to 14, exactly as the workspace's
// slots compute it. Spatial sites are marked in siteFlags rather than in neighbourFlags, so
// the function only reads the workspace: several threads may call it at once, each with
// its own siteFlags, while the workspace stays unchanged. False for codes without a function.
bool ComputeFactor(const DataCommon& dc, const FactorSlot& slot, double* values, int* missing,
                   std::vector<int>& siteFlags);

// One factor's value for aligned texts that need not belong to the family: proteins to
// predict, or a protein with one residue changed. The columns are those the workspace's
// slots read: the frame, or the spatial site the structure row gives the frame, so a
// changed residue never changes the structure's part.
class FactorOfText {
public:
    FactorOfText(const DataCommon& dc, const FactorSlot& slot);
    // The columns the value is taken over, ascending.
    const std::vector<int>& Columns() const { return columns_; }
    // Empty where the workspace would mark the protein missing: a gap in gap mode 1, no
    // residue in the columns, or a property outside the table.
    std::optional<double> Value(const std::string& aligned) const;

private:
    const std::array<double, kPropertyColumns>* row_;
    int gapMode_;
    int function_;
    std::vector<int> columns_;
};
