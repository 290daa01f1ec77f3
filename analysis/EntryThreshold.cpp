#include "analysis/EntryThreshold.h"

#include "analysis/Regression.h"

void EntryThreshold::Raise(double worstConfidence)
{
    full_ = true;
    worst_ = worstConfidence;
}

bool EntryThreshold::Raises(int k, int nu2, double fisherBound, double& bound) const
{
    // The confidence level as the run keeps it: 0 unless the distribution routine wrote one.
    const double fisher = fisherBound * (1 + kMargin);
    double confidence = 0;
    const int code = FisherConfidence(k, nu2, fisher, confidence);
    if ((code == 0 || code == 6) && confidence > worst_) return false;
    bound = fisher;
    return true;
}
