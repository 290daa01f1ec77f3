#pragma once
// The best fits one worker has found, in the order of the result table (RanksAbove), and
// among fits that rank equal the order of visiting. The table of
// the whole run is the same selection over the fits of all workers, which is what the
// step-by-step run keeps.

#include <vector>

#include "analysis/CombinationCursor.h"
#include "analysis/ResultTable.h"

struct FoundFit {
    ResultRecord record;
    VisitIndex index;
};

class FoundFits {
public:
    explicit FoundFits(int capacity) : capacity_(capacity) {}

    // Keeps the fit when it belongs among the `capacity` best; true when it was kept.
    bool Offer(const FoundFit& fit);
    bool Full() const { return static_cast<int>(fits_.size()) >= capacity_; }
    int Capacity() const { return capacity_; }
    const ResultRecord& Worst() const { return fits_.back().record; }
    int Count() const { return static_cast<int>(fits_.size()); }
    const std::vector<FoundFit>& Fits() const { return fits_; }

    // The best `capacity` of all the given tables, in table order.
    static std::vector<FoundFit> Merge(const std::vector<const FoundFits*>& tables, int capacity);

private:
    int capacity_;
    std::vector<FoundFit> fits_;
};
