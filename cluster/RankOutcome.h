#pragma once
// What one process of a shared run sends back: whether it went through every range it
// took, the best fits it found and their equivalent fits with their places in the
// visiting order, and how many
// combinations it calculated. Packed into bytes for the message; the processes of one run
// are the same program on machines of one kind.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/ResultTable.h"

struct PlacedResult {
    ResultRecord record;
    std::uint64_t position = 0; // in the visiting order of the whole run
};

struct RankOutcome {
    bool complete = false;
    std::string error; // why the process did not go through its ranges
    std::uint64_t calculated = 0;
    std::vector<PlacedResult> fits;
};

class DataCommon;
class FastEngine;

// The fits a finished engine put into the workspace's table, each kept fit followed by its
// equivalent fits, then the fits it held at the table's end, with their places.
std::vector<PlacedResult> PlacedFits(const DataCommon& data, const FastEngine& engine);

std::vector<char> PackOutcome(const RankOutcome& outcome);
// False when the bytes are not a packed outcome.
bool UnpackOutcome(const std::vector<char>& bytes, RankOutcome& outcome);

// The run's table: its records and the equivalent fits of each.
struct MergedTable {
    std::vector<ResultRecord> records;
    EquivalentFits equivalents;
    bool operator==(const MergedTable&) const = default;
};

// The run's table from the fits of all processes: the fits are offered to the table in
// visiting order, as the step-by-step run offers them, so the table is the one it keeps.
// Each process must have sent every fit that its own table of the same capacity kept,
// with their equivalent fits, and the fits it held.
MergedTable MergeRankFits(std::vector<PlacedResult> fits, int capacity);
