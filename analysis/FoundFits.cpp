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
    if (Join(fit)) return true;
    if (!Full()) {
        Remember(fits_.insert(fit).first);
        return true;
    }
    if (!TableOrder{}(fit, *fits_.rbegin())) return false;
    // The last fit's node takes the new one: a full table allocates nothing.
    const auto last = std::prev(fits_.end());
    const auto [from, to] = byFingerprint_.equal_range(last->record.fingerprint);
    for (auto it = from; it != to; ++it)
        if (it->second == last) {
            byFingerprint_.erase(it);
            break;
        }
    Table::node_type node = fits_.extract(last);
    node.value() = fit;
    Insert(std::move(node));
    return true;
}

void FoundFits::Insert(Table::node_type node) { Remember(fits_.insert(std::move(node)).position); }

void FoundFits::Remember(Table::iterator kept)
{
    if (kept->record.fingerprint != 0) byFingerprint_.emplace(kept->record.fingerprint, kept);
}

bool FoundFits::Join(const FoundFit& fit)
{
    if (fit.record.fingerprint == 0) return false;
    const auto [from, to] = byFingerprint_.equal_range(fit.record.fingerprint);
    for (auto it = from; it != to; ++it) {
        const Table::iterator kept = it->second;
        if (!SameFit(kept->record, fit.record)) continue;
        std::vector<FoundFit>& others = kept->equivalents;
        if (!TableOrder{}(fit, *kept)) {
            others.insert(std::upper_bound(others.begin(), others.end(), fit, TableOrder{}), FoundFit{fit.record, fit.index});
            return true;
        }
        // The fit now stands for the others and takes its own place in the table.
        byFingerprint_.erase(it);
        Table::node_type node = fits_.extract(kept);
        FoundFit& group = node.value();
        group.equivalents.insert(group.equivalents.begin(), FoundFit{group.record, group.index});
        group.record = fit.record;
        group.index = fit.index;
        Insert(std::move(node));
        return true;
    }
    return false;
}

std::vector<FoundFit> FoundFits::Merge(const std::vector<const FoundFits*>& tables, int capacity)
{
    // Every fit of every table offered again in table order: the same fits found by
    // different workers join, and the best `capacity` different ones stay.
    std::vector<FoundFit> all;
    for (const FoundFits* t : tables)
        for (const FoundFit& fit : t->fits_) {
            all.push_back({fit.record, fit.index});
            for (const FoundFit& other : fit.equivalents) all.push_back(other);
        }
    std::sort(all.begin(), all.end(), TableOrder{});
    FoundFits merged(capacity);
    for (const FoundFit& fit : all) merged.Offer(fit);
    return {merged.fits_.begin(), merged.fits_.end()};
}
