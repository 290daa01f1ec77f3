#include "analysis/ReferenceFit.h"

ReferenceFit::ReferenceFit(int stride)
    : stride_(stride), x_(static_cast<std::size_t>(kMaxFactors * stride)), y_(static_cast<std::size_t>(stride))
{
    work_.design.reserve(static_cast<std::size_t>(stride * (kMaxFactors + 1)));
    work_.packed.reserve((kMaxFactors + 1) * (kMaxFactors + 2) / 2);
}

bool ReferenceFit::Keeps(const ColumnView* columns, int k, const RowMask& rows, const FactorColumns& all,
                         EntryThreshold& threshold, ResultRecord& rating)
{
    // The rows in family order, as the run gathers them.
    int n = 0;
    const double* activities = all.Activities();
    rows.ForEach([&](int i) {
        y_[n] = activities[i];
        for (int j = 0; j < k; ++j) x_[j * stride_ + n] = columns[j].values[i];
        ++n;
    });
    std::array<const double*, kMaxFactors> regressors{};
    for (int j = 0; j < kMaxFactors; ++j) regressors[j] = x_.data() + j * stride_;
    double fisher = 0;
    if (FisherFit(n, k, regressors, y_.data(), nullptr, coef_.data(), fisher, work_) != 2) return false;
    if (fisher <= EntryThreshold::kMinimalFisher || threshold.Excludes(k, n - k - 1, fisher)) return false;
    RateFit(k, n - k - 1, fisher, rating);
    return true;
}
