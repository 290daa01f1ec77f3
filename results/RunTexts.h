#pragma once
// Texts about the size and the end of an analysis run.

#include <cstdint>
#include <string>

// A count as the user reads it: digits grouped by thousands ("886,000,000"), or a power of
// ten ("1.23e+16") when it is too large for that.
std::string GroupedCount(double count);

// What the results of a run that stopped early say about themselves; empty for a complete run.
// Nobody cancelled a run that stopped early: then the memory ran out.
std::string IncompleteRunNote(bool complete, bool cancelledByUser, std::uint64_t calculated, double combinations);
