#pragma once
// The table of kept regressions (maxResults + 1 records): at most capacity − 1 records in
// table order, the last record being room for the shift of an insertion.
//
// Table order: the higher confidence level first; where the levels are equal (they
// saturate at 1 for strong fits), the smaller exact p-value of F. Both the step-by-step
// and the fast run rate their fits with RateFit and order them with RanksAbove.
//
// Fits that are one fit under different names (FitFingerprint.h) take one place: the first
// of them in table order stands for them all, the others are listed as its equivalents.

#include <array>
#include <cstdint>
#include <vector>

#include "factors/FactorSlot.h"
#include "workspace/Limits.h"

// One kept regression. Entries beyond lastFactor carry no meaning.
struct ResultRecord {
    int lastFactor = 0; // number of factors minus one
    std::array<FactorSlot, kMaxFactors> slot{};
    std::array<int, kMaxFactors> set{}; // factor set of each slot
    double confidence = 0.0;           // confidence level of F
    double fisher = 0.0;
    double logP = 0.0; // natural logarithm of the exact p-value of F
    std::uint64_t fingerprint = 0; // of its columns on its proteins; 0 for none
    bool operator==(const ResultRecord&) const = default;
};

// Writes F and what ranks it into the record: the confidence level as the distribution
// routine gives it (0 when it gives none) and the exact p-value, for k factors and nu2
// residual degrees of freedom.
void RateFit(int k, int nu2, double fisher, ResultRecord& record);

// True when a goes before b in the table order; false for records that rank equal.
bool RanksAbove(const ResultRecord& a, const ResultRecord& b);

// True when a and b are one fit under different names: the same fingerprint, and F the
// same up to the rounding of their different column orders (which also rules out the rare
// fingerprints that two different fits share).
bool SameFit(const ResultRecord& a, const ResultRecord& b);

// The other fits that each kept record stands for, by place in the table, in table order.
using EquivalentFits = std::vector<std::vector<ResultRecord>>;

// Puts the record among the first count entries of table, after every record that ranks
// above or equal to it, so that ties stay in the order found. At most table.size() − 1
// records are kept; when that many are kept the last one falls out, with its equivalents.
// A record that is the same fit as a kept one joins it instead, before the table is
// counted, and stands for it if it ranks above it. `equivalents` has table.size() entries.
// Returns the place taken, or −1 when the record is not kept (the table is full and the
// record does not rank above the last kept one).
int KeepResult(std::vector<ResultRecord>& table, int& count, EquivalentFits& equivalents, const ResultRecord& record);
