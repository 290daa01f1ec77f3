/*
 * Copies the kept results out of the workspace and assigns them back later; a field added to one
 * function needs its counterpart in the other.
 */
#include "analysis/KeptTableCopy.h"

#include "workspace/DataCommon.h"

KeptTableCopy KeptTableCopy::Of(const DataCommon& dc)
{
    // Values bind by position, so this order must follow the struct's member declarations.
    return {dc.results,         dc.equivalentFits, dc.nMaxRes, dc.resultCount, dc.evaluatedCount,
            dc.permutationTest, dc.nestedValidation};
}

void KeptTableCopy::PutBack(DataCommon& dc) const
{
    dc.results = results;
    dc.equivalentFits = equivalentFits;
    dc.nMaxRes = maxResults;
    dc.resultCount = resultCount;
    dc.evaluatedCount = evaluatedCount;
    dc.permutationTest = permutationTest;
    dc.nestedValidation = nestedValidation;
}
