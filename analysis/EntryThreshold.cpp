#include "analysis/EntryThreshold.h"

void EntryThreshold::Raise(const ResultRecord& worst)
{
    full_ = true;
    worst_ = worst;
}

ResultRecord EntryThreshold::Reach(int k, int nu2, double fisher)
{
    ResultRecord rating;
    RateFit(k, nu2, fisher * (1 + kMargin), rating);
    return rating;
}

bool EntryThreshold::Raises(int k, int nu2, double fisherBound, double& bound) const
{
    const ResultRecord rating = Reach(k, nu2, fisherBound);
    if (RanksAbove(rating, worst_)) return false;
    if (ties_ == Ties::kEnter && !RanksAbove(worst_, rating)) return false;
    bound = rating.fisher;
    return true;
}
