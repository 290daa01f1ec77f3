/*
 * Copies the kept results out of a workspace and reports where two such copies first differ. A
 * table owns its data, so the workspace can run again while an earlier table is held for
 * comparison.
 */
#pragma once
// Result tables of analysis runs, for comparing the engine with the step-by-step run.

#include <string>
#include <vector>

#include "analysis/ResultTable.h"
#include "workspace/DataCommon.h"

struct Table {
    // Entry r here and entry r of the equivalents belong to the same result.
    std::vector<ResultRecord> records;
    EquivalentFits equivalents;
    std::int64_t evaluated = 0;
};

inline Table CurrentTable(const DataCommon& dc)
{
    const auto kept = static_cast<std::ptrdiff_t>(dc.results().count);
    return {std::vector<ResultRecord>(dc.results().records.begin(), dc.results().records.begin() + kept),
            EquivalentFits(dc.results().equivalentFits.begin(), dc.results().equivalentFits.begin() + kept), dc.results().evaluatedCount};
}

inline Table StepByStep(DataCommon& dc)
{
    std::string text;
    // A failed start gives an empty table, so two failed runs compare as equal.
    if (dc.InitCalc(text) != 1) return {};
    while (dc.MainCalc(text) == 1) text.clear();
    // The run is closed before its results are copied.
    dc.OutFromCalc();
    return CurrentTable(dc);
}

// Describes the first difference between two tables, or nothing.
inline std::string Difference(const Table& expected, const Table& actual)
{
    if (expected.evaluated != actual.evaluated)
        return "evaluated " + std::to_string(expected.evaluated) + " vs " + std::to_string(actual.evaluated);
    // Equal sizes must be settled first, since the loop indexes both tables by the expected size.
    if (expected.records.size() != actual.records.size())
        return "results " + std::to_string(expected.records.size()) + " vs " + std::to_string(actual.records.size());
    for (std::size_t r = 0; r < expected.records.size(); ++r) {
        const ResultRecord& e = expected.records[r];
        const ResultRecord& a = actual.records[r];
        // The message shows two fields to six decimals, so differing records can print the same
        // figures.
        if (!(e == a))
            return "record " + std::to_string(r) + ": confidence " + std::to_string(e.confidence) + " F "
                   + std::to_string(e.fisher) + " vs confidence " + std::to_string(a.confidence) + " F "
                   + std::to_string(a.fisher);
        if (expected.equivalents[r] != actual.equivalents[r])
            return "record " + std::to_string(r) + ": " + std::to_string(expected.equivalents[r].size()) + " vs "
                   + std::to_string(actual.equivalents[r].size()) + " equivalent fits, or others";
    }
    return {};
}
