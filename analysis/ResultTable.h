#pragma once
// The table of kept regressions (maxResults + 1 records): at most capacity − 1 records in descending order of
// confidence, the last record being room for the shift of an insertion.

#include <array>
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
    bool operator==(const ResultRecord&) const = default;
};

// Puts the record among the first count entries of table, after every record of equal or
// higher confidence, so that ties stay in the order found. At most table.size() − 1 records
// are kept; when that many are kept the least confident one falls out. Returns the place
// taken, or −1 when the record is not kept (the table is full and the record is not more
// confident than the last kept one).
int KeepResult(std::vector<ResultRecord>& table, int& count, const ResultRecord& record);
