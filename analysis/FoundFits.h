#pragma once
// The best fits one worker has found, in the order of the result table (RanksAbove), and
// among fits that rank equal the order of visiting. The table of
// the whole run is the same selection over the fits of all workers, which is what the
// step-by-step run keeps. A fit enters in time logarithmic in the table's size, so that a
// table of thousands costs about as little as one of dozens.

#include <cstddef>
#include <set>
#include <vector>

#include "analysis/CombinationCursor.h"
#include "analysis/ResultTable.h"

struct FoundFit {
    ResultRecord record;
    VisitIndex index;
};

// Table order, then visiting order: no two found fits are equal.
struct TableOrder {
    bool operator()(const FoundFit& a, const FoundFit& b) const;
};

class FoundFits {
public:
    using Table = std::set<FoundFit, TableOrder>;

    explicit FoundFits(int capacity) : capacity_(capacity) {}
    // Bytes of a full table of `capacity` fits.
    static std::size_t Bytes(int capacity);

    // Keeps the fit when it belongs among the `capacity` best; true when it was kept.
    bool Offer(const FoundFit& fit);
    bool Full() const { return Count() >= capacity_; }
    int Capacity() const { return capacity_; }
    const ResultRecord& Worst() const { return fits_.rbegin()->record; }
    int Count() const { return static_cast<int>(fits_.size()); }
    // In table order; the weakest are read from its end.
    const Table& Fits() const { return fits_; }

    // The best `capacity` of all the given tables, in table order.
    static std::vector<FoundFit> Merge(const std::vector<const FoundFits*>& tables, int capacity);

private:
    int capacity_;
    Table fits_;
};
