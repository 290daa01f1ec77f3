#include "analysis/FoundFits.h"

#include <algorithm>

bool TableOrder::operator()(const FoundFit& a, const FoundFit& b) const
{
    if (RanksAbove(a.record, b.record)) return true;
    if (RanksAbove(b.record, a.record)) return false;
    return a.index < b.index;
}

std::size_t FoundFits::Bytes(int capacity)
{
    // A fit and the links and colour of its node.
    constexpr std::size_t kNode = sizeof(FoundFit) + 4 * sizeof(void*);
    return static_cast<std::size_t>(std::max(capacity, 0)) * kNode;
}

bool FoundFits::Offer(const FoundFit& fit)
{
    if (capacity_ <= 0) return false;
    if (!Full()) {
        fits_.insert(fit);
        return true;
    }
    if (!TableOrder{}(fit, *fits_.rbegin())) return false;
    // The last fit's node takes the new one: a full table allocates nothing.
    Table::node_type node = fits_.extract(std::prev(fits_.end()));
    node.value() = fit;
    fits_.insert(std::move(node));
    return true;
}

std::vector<FoundFit> FoundFits::Merge(const std::vector<const FoundFits*>& tables, int capacity)
{
    std::vector<FoundFit> all;
    for (const FoundFits* t : tables) all.insert(all.end(), t->fits_.begin(), t->fits_.end());
    std::sort(all.begin(), all.end(), TableOrder{});
    if (static_cast<int>(all.size()) > capacity) all.resize(static_cast<std::size_t>(std::max(capacity, 0)));
    return all;
}
