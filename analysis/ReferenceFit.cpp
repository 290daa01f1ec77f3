/*
 * Fits one combination of factor columns on the given rows, reusing what the previous call left:
 * the activities while the rows are unchanged, and the leading columns whose keys agree.
 */
#include "analysis/ReferenceFit.h"

ReferenceFit::ReferenceFit(int stride)
    : column_(static_cast<std::size_t>(stride)), y_(static_cast<std::size_t>(stride))
{
}

bool ReferenceFit::Keeps(const ColumnView* columns, const ColumnKey* keys, int k, const RowMask& rows,
                         const FactorColumns& all, EntryThreshold& threshold, ResultRecord& rating)
{
    // The rows in family order, as the run gathers them.
    int n = 0;
    if (!started_ || !(rows == rows_)) {
        const double* activities = all.Activities();
        rows.ForEach([&](int i) { y_[n++] = activities[i]; });
        fit_.Start(n, y_.data());
        rows_ = rows;
        started_ = true;
    }
    n = rows.Count();
    int same = 0;
    while (same < std::min(k, fit_.Factors()) && keys[same] == keys_[same]) ++same;
    // Columns build on those before them, so everything after the first difference goes: A, B, D
    // after A, B, C keeps two and appends only D.
    fit_.KeepFirst(same);
    for (int j = same; j < k; ++j) {
        int r = 0;
        const double* values = columns[j].values;
        rows.ForEach([&](int i) { column_[r++] = values[i]; });
        fit_.Append(column_.data());
        keys_[j] = keys[j];
    }
    double fisher = 0;
    // Code 2 alone means a usable F.
    if (fit_.Fit(fisher) != 2) return false;
    return fisher > EntryThreshold::kMinimalFisher && !threshold.ExcludesRated(k, n - k - 1, fisher, rating);
}
