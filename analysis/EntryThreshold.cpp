#include "analysis/EntryThreshold.h"

void EntryThreshold::Raise(const ResultRecord& worst, int worstFreedom)
{
    full_ = true;
    worst_ = worst;
    worstFreedom_ = worstFreedom;
}

ResultRecord EntryThreshold::Reach(int k, int nu2, double fisher)
{
    ResultRecord rating;
    RateFit(k, nu2, fisher * (1 + kMargin), rating);
    return rating;
}

bool EntryThreshold::ExcludesRated(int k, int nu2, double fisher, ResultRecord& rating)
{
    double* bound = Bound(k, nu2);
    if (bound && fisher < *bound * (1 - kMargin)) return true;
    RateFit(k, nu2, fisher, rating);
    if (!bound || !full_ || RanksAbove(rating, worst_)) return false;
    return Raises(k, nu2, fisher, *bound);
}

bool EntryThreshold::Raises(int k, int nu2, double fisherBound, double& bound) const
{
    // Fits with the last kept result's own k and freedom rank as their F does: one with
    // more F is not ruled out without rating it (it ranks above, or at worst equal, which
    // only costs it a confirmation).
    if (k == worst_.lastFactor + 1 && nu2 == worstFreedom_ && fisherBound * (1 + kMargin) > worst_.fisher) return false;
    const ResultRecord rating = Reach(k, nu2, fisherBound);
    if (RanksAbove(rating, worst_)) return false;
    if (ties_ == Ties::kEnter && !RanksAbove(worst_, rating)) return false;
    bound = rating.fisher;
    return true;
}
