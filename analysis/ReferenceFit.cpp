#include "analysis/ReferenceFit.h"

ReferenceFit::ReferenceFit(int stride)
    : stride_(stride), x_(static_cast<std::size_t>(kMaxFactors * stride)), y_(static_cast<std::size_t>(stride))
{
}

bool ReferenceFit::Keeps(const ColumnView* columns, int k, const RowMask& rows, std::uint64_t prefix,
                         const FactorColumns& all, EntryThreshold& threshold, ResultRecord& rating)
{
    // The rows in family order, as the run gathers them.
    std::array<const double*, kMaxFactors> regressors{};
    for (int j = 0; j < kMaxFactors; ++j) regressors[j] = x_.data() + j * stride_;
    int n = 0;
    if (prefix == 0 || prefix != prefix_ || k != factors_ || !(rows == rows_)) {
        const double* activities = all.Activities();
        rows.ForEach([&](int i) {
            y_[n] = activities[i];
            for (int j = 0; j + 1 < k; ++j) x_[j * stride_ + n] = columns[j].values[i];
            ++n;
        });
        fit_.SetPrefix(n, k - 1, regressors, y_.data());
        prefix_ = prefix;
        factors_ = k;
        rows_ = rows;
    }
    double* last = x_.data() + (k - 1) * stride_;
    n = 0;
    const double* values = columns[k - 1].values;
    rows.ForEach([&](int i) { last[n++] = values[i]; });
    double fisher = 0;
    if (fit_.Fit(last, fisher) != 2) return false;
    if (fisher <= EntryThreshold::kMinimalFisher || threshold.Excludes(k, n - k - 1, fisher)) return false;
    RateFit(k, n - k - 1, fisher, rating);
    return true;
}
