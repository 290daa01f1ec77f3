#include "analysis/FoundFits.h"

#include <algorithm>

namespace {

// The fit without its twins.
FoundFit Alone(const FoundFit& fit) { return {fit.record, fit.index, fit.freedom}; }

} // namespace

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
        Remember(fits_.insert(Alone(fit)).first);
        return true;
    }
    if (!TableOrder{}(fit, *fits_.rbegin())) {
        Hold(fit);
        return false;
    }
    // The last fit's node takes the new one: a full table allocates nothing for it.
    const auto last = std::prev(fits_.end());
    Forget(last);
    Table::node_type node = fits_.extract(last);
    const FoundFit out = std::move(node.value());
    node.value() = Alone(fit);
    Insert(std::move(node));
    Hold(out);
    for (const FoundFit& other : out.equivalents) Hold(other);
    return true;
}

void FoundFits::Insert(Table::node_type node) { Remember(fits_.insert(std::move(node)).position); }

void FoundFits::Remember(Table::iterator kept)
{
    if (kept->record.fingerprint != 0) byFingerprint_.emplace(kept->record.fingerprint, kept);
}

void FoundFits::Forget(Table::iterator kept)
{
    const auto [from, to] = byFingerprint_.equal_range(kept->record.fingerprint);
    for (auto it = from; it != to; ++it)
        if (it->second == kept) {
            byFingerprint_.erase(it);
            return;
        }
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
            others.insert(std::upper_bound(others.begin(), others.end(), fit, TableOrder{}), Alone(fit));
            return true;
        }
        // The fit now stands for the others and takes its own place in the table.
        byFingerprint_.erase(it);
        Table::node_type node = fits_.extract(kept);
        FoundFit& group = node.value();
        group.equivalents.insert(group.equivalents.begin(), Alone(group));
        group.record = fit.record;
        group.index = fit.index;
        group.freedom = fit.freedom;
        Insert(std::move(node));
        return true;
    }
    return false;
}

void FoundFits::Hold(const FoundFit& fit)
{
    held_.push_back(Alone(fit));
    if (held_.size() < pruneAt_) return;
    // The table's last rises as fits come: letting go now and then keeps what is held near
    // what still counts, at a cost spread over the fits held.
    Prune();
    pruneAt_ = std::max(pruneAt_, 2 * held_.size());
}

void FoundFits::Prune()
{
    if (!Full()) return;
    outside_.Raise(Worst(), WorstFreedom());
    std::erase_if(held_, [this](const FoundFit& fit) {
        return outside_.Excludes(fit.record.lastFactor + 1, fit.freedom, fit.record.fisher);
    });
}

FoundFits::Merged FoundFits::Merge(const std::vector<const FoundFits*>& tables, int capacity)
{
    // Every fit kept or held by any table, offered again in visiting order: the same fits
    // found by different workers join as the step-by-step run joins them, and the best
    // `capacity` different ones stay.
    std::vector<FoundFit> all;
    for (const FoundFits* t : tables) {
        for (const FoundFit& fit : t->fits_) {
            all.push_back(Alone(fit));
            all.insert(all.end(), fit.equivalents.begin(), fit.equivalents.end());
        }
        all.insert(all.end(), t->held_.begin(), t->held_.end());
    }
    std::sort(all.begin(), all.end(), [](const FoundFit& a, const FoundFit& b) { return a.index < b.index; });
    FoundFits merged(capacity);
    for (const FoundFit& fit : all) merged.Offer(fit);
    merged.Prune();
    return {{merged.fits_.begin(), merged.fits_.end()}, std::move(merged.held_)};
}
