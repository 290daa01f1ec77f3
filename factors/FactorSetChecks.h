#pragma once
// The checks of the factor-set dialogs, in the order the dialogs ask them. Each failed check
// shows its warning; OK there returns to the dialog, Cancel accepts the value and goes on.

#include <array>
#include <string>

#include "workspace/Types.h"

struct ValueCheck {
    int stringId; // text of the warning
    bool failed;
};

// The range of the number of regression factors against the number of defined sets.
std::array<ValueCheck, 4> NumberOfFactorsChecks(int minimal, int maximal, int definedSets);

// A factor set about to be stored: its frame limits, its functions, and whether a property
// and a site are selected.
std::array<ValueCheck, 5> FactorSetChecks(const FactorSet& set, bool propertySelected, bool siteSelected);

// A whole number as typed into an edit field, with an optional sign; anything else reads as 0.
int ReadSignedInteger(const std::string& text);
