#include "analysis/FoundFits.h"

#include <algorithm>

namespace {

bool Before(const FoundFit& a, const FoundFit& b)
{
    if (RanksAbove(a.record, b.record)) return true;
    if (RanksAbove(b.record, a.record)) return false;
    return a.index < b.index;
}

} // namespace

bool FoundFits::Offer(const FoundFit& fit)
{
    if (capacity_ <= 0) return false;
    if (Full() && !Before(fit, fits_.back())) return false;
    fits_.insert(std::upper_bound(fits_.begin(), fits_.end(), fit, Before), fit);
    if (static_cast<int>(fits_.size()) > capacity_) fits_.pop_back();
    return true;
}

std::vector<FoundFit> FoundFits::Merge(const std::vector<const FoundFits*>& tables, int capacity)
{
    std::vector<FoundFit> all;
    for (const FoundFits* t : tables) all.insert(all.end(), t->fits_.begin(), t->fits_.end());
    std::sort(all.begin(), all.end(), Before);
    if (static_cast<int>(all.size()) > capacity) all.resize(static_cast<std::size_t>(std::max(capacity, 0)));
    return all;
}
