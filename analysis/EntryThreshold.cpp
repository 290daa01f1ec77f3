#include "analysis/EntryThreshold.h"

#include "analysis/Regression.h"

namespace {

// Bounds are compared with this relative margin, for the rounding of F into the distribution.
constexpr double kMargin = 1e-9;

} // namespace

void EntryThreshold::Raise(double worstConfidence)
{
    full_ = true;
    worst_ = worstConfidence;
}

bool EntryThreshold::Excludes(int k, int nu2, double fisherBound)
{
    if (k < 1 || k > kMaxFactors || nu2 < 1 || nu2 >= kMaxSeqHandles) return false;
    double& bound = bounds_[static_cast<std::size_t>(k)][static_cast<std::size_t>(nu2)];
    if (fisherBound < bound * (1 - kMargin)) return true;
    if (!full_) return false;
    // The confidence level as the run keeps it: 0 unless the distribution routine wrote one.
    const double fisher = fisherBound * (1 + kMargin);
    double confidence = 0;
    const int code = FisherConfidence(k, nu2, fisher, confidence);
    if ((code == 0 || code == 6) && confidence > worst_) return false;
    bound = fisher;
    return true;
}
