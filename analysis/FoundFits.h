#pragma once
// The best fits one worker has found, in the order of the result table (RanksAbove), and
// among fits that rank equal the order of visiting. The table of
// the whole run is the same selection over the fits of all workers, which is what the
// step-by-step run keeps. A fit enters in time logarithmic in the table's size, so that a
// table of thousands costs about as little as one of dozens.
//
// Fits that are one fit under different names (SameFit) take one place, which the first
// of them in table order holds; the others join it before the table is counted, so a full
// table still holds `capacity` different fits.
//
// Which twins the step-by-step run lists with a fit depends on when it met them: one met
// while no twin was in the table and the table's last ranked equal is turned away for
// good. Fits come here out of that order, so a fit turned away or pushed out is held while
// it ranks within a rounding of the table's last (ties always do), and Merge offers every
// fit kept or held again in visiting order, as the step-by-step run meets them.

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "analysis/CombinationCursor.h"
#include "analysis/EntryThreshold.h"
#include "analysis/ResultTable.h"

struct FoundFit {
    ResultRecord record;
    VisitIndex index;
    int freedom = 0; // residual degrees of freedom, with which F gives the record's rating
    // The same fit under other names, in table order; the table reorders nothing by them.
    mutable std::vector<FoundFit> equivalents{};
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

    // Keeps the fit when it is the same fit as a kept one or belongs among the `capacity`
    // best; true when it was kept. A fit turned away or pushed out is held while it may
    // still count.
    bool Offer(const FoundFit& fit);
    bool Full() const { return Count() >= capacity_; }
    int Capacity() const { return capacity_; }
    const ResultRecord& Worst() const { return fits_.rbegin()->record; }
    int WorstFreedom() const { return fits_.rbegin()->freedom; }
    int Count() const { return static_cast<int>(fits_.size()); }
    // In table order; the weakest are read from its end.
    const Table& Fits() const { return fits_; }

    struct Merged {
        std::vector<FoundFit> table; // in table order, with the twins of each
        std::vector<FoundFit> held;  // what a further merge must be offered too
    };
    // The best `capacity` of all the given tables, in table order, each with the twins
    // that the step-by-step run lists with it.
    static Merged Merge(const std::vector<const FoundFits*>& tables, int capacity);

private:
    // Adds the fit to a kept one that is the same fit; false when there is none.
    bool Join(const FoundFit& fit);
    void Insert(Table::node_type node);
    void Remember(Table::iterator kept);
    void Forget(Table::iterator kept);
    void Hold(const FoundFit& fit);
    // Lets go of the held fits that rank below the table's last, as any twin of them does.
    void Prune();

    int capacity_;
    Table fits_;
    std::unordered_multimap<std::uint64_t, Table::iterator> byFingerprint_;
    std::vector<FoundFit> held_;
    std::size_t pruneAt_ = 64; // held fits at which the next Prune comes
    // Rules out held fits: its bounds save rating most of them again.
    EntryThreshold outside_{EntryThreshold::Ties::kEnter};
};
