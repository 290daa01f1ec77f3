#pragma once
// The result table of the last analysis, with what was found about it since, and the frames
// of the result the viewer shows. It lives only while nothing it was computed from changed:
// DataCommon drops it, after asking, before any such change.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/NestedValidationSummary.h"
#include "analysis/PermutationSummary.h"
#include "analysis/ResultTable.h"
#include "workspace/Types.h"

struct ResultsPart {
    std::vector<ResultRecord> records; // capacity records once allocated; count are kept
    EquivalentFits equivalentFits;     // by place in records: the same fit under other names
    int capacity = 0;                  // maxResults + 1 of the run that allocated the table
    int count = 0;
    std::int64_t evaluatedCount = 0; // steps of the run that found a next combination
    std::string runNote; // why the last run's table is partial; empty when it went through
    PermutationSummary permutationTest; // of the kept results; empty until a test runs
    NestedValidationSummary nestedValidation; // of the search that kept them; none until one runs
    // Frames of the result last selected in the results viewer, coloured apart from the
    // sites until another run, the loss of the table or the user hides them; never saved.
    // View state, but it goes with the table it was chosen from.
    std::vector<Site> highlightedFrames;
};
