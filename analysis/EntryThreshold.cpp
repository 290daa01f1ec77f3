#include "analysis/EntryThreshold.h"

void EntryThreshold::Raise(const ResultRecord& worst)
{
    full_ = true;
    worst_ = worst;
}

bool EntryThreshold::Raises(int k, int nu2, double fisherBound, double& bound) const
{
    const double fisher = fisherBound * (1 + kMargin);
    ResultRecord rating;
    RateFit(k, nu2, fisher, rating);
    if (RanksAbove(rating, worst_)) return false;
    if (ties_ == Ties::kEnter && !RanksAbove(worst_, rating)) return false;
    bound = fisher;
    return true;
}
