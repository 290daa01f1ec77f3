/*
 * Rates fits and keeps the best of them in a sorted table of fixed size. KeepResult first looks
 * for a kept record that SameFit accepts and merges with it, and only then inserts by RanksAbove.
 * The table and its equivalents are parallel arrays, so every shift moves both.
 */
#include "analysis/ResultTable.h"

#include <algorithm>
#include <cmath>

#include "analysis/Distributions.h"
#include "analysis/Regression.h"

void RateFit(int k, int nu2, double fisher, ResultRecord& record)
{
    record.fisher = fisher;
    record.confidence = 0;
    FisherConfidence(k, nu2, fisher, record.confidence);
    record.logP = LogFisherPValue(k, nu2, fisher);
}

bool RanksAbove(const ResultRecord& a, const ResultRecord& b)
{
    if (a.confidence != b.confidence) return a.confidence > b.confidence;
    return a.logP < b.logP;
}

bool SameFit(const ResultRecord& a, const ResultRecord& b)
{
    if (a.fingerprint == 0 || a.fingerprint != b.fingerprint || a.lastFactor != b.lastFactor) return false;
    constexpr double kRounding = 1e-9;
    // The exact comparison also accepts two equal infinities, whose difference would be NaN. The
    // tolerance is relative: F near 1000 may differ by about 1e-6.
    return a.fisher == b.fisher || std::fabs(a.fisher - b.fisher) <= kRounding * std::max(std::fabs(a.fisher), std::fabs(b.fisher));
}

namespace {

// Where a record goes among the first `count` records: after every one that ranks above or
// equal to it.
int PlaceAmong(const std::vector<ResultRecord>& records, int count, const ResultRecord& record)
{
    int pos = count;
    // Stopping at the first record not outranked is correct only because the records are already
    // sorted.
    for (int i = count - 1; i >= 0 && RanksAbove(record, records[static_cast<std::size_t>(i)]); --i) pos = i;
    return pos;
}

} // namespace

int KeepResult(std::vector<ResultRecord>& table, int& count, EquivalentFits& equivalents, const ResultRecord& record)
{
    const int capacity = static_cast<int>(table.size());
    std::vector<ResultRecord> group;
    for (int r = 0; r < count; ++r) {
        if (!SameFit(table[r], record)) continue;
        std::vector<ResultRecord>& others = equivalents[r];
        if (!RanksAbove(record, table[r])) {
            others.insert(others.begin() + PlaceAmong(others, static_cast<int>(others.size()), record), record);
            return r;
        }
        // The record now stands for the group, which may move up: it leaves its place first.
        group = std::move(others);
        // The former representative ranks above its equivalents, so it goes to the front of the
        // group.
        group.insert(group.begin(), table[r]);
        for (int i = r; i + 1 < count; ++i) {
            table[i] = table[i + 1];
            equivalents[i] = std::move(equivalents[i + 1]);
        }
        --count;
        break;
    }
    // If a record was taken out above, count is now below capacity - 1, so the insertion cannot be
    // refused and the group is not lost.
    const int pos = PlaceAmong(table, count, record);
    // A table of capacity 4 keeps 3 records. When it is full, a record placed at 1 overwrites the
    // third, while one placed at 3 is turned away.
    if (count < capacity - 1) ++count;
    else if (pos == count) return -1;
    for (int i = count - 1; i > pos; --i) {
        table[i] = table[i - 1];
        equivalents[i] = std::move(equivalents[i - 1]);
    }
    table[pos] = record;
    // For a new fit the group is empty, which clears the list shifted away from this place.
    equivalents[pos] = std::move(group);
    return pos;
}
