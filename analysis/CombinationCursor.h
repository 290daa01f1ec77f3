#pragma once
// The combinations of an analysis run in the order of the step-by-step run, handed out in
// chunks: for each number of factors N, each increasing choice of N sets in lexicographic
// order, and within a choice every factor of each set with the last set turning fastest.
// A chunk never spans two choices of sets.

#include <array>
#include <cstdint>
#include <vector>

#include "workspace/Limits.h"

struct CombinationChunk {
    std::uint64_t sequence = 0; // chunks are numbered in visiting order
    std::uint64_t position = 0; // place of the chunk's first combination in the whole run
    int factors = 0;            // N
    std::array<int, kMaxFactors> sets{};
    std::array<std::int64_t, kMaxFactors> first{}; // factor index of each slot at the chunk's start
    std::int64_t count = 0;     // combinations in the chunk
};

// Where a combination comes in the visiting order.
struct VisitIndex {
    std::uint64_t chunk = 0;
    std::int64_t offset = 0;
    auto operator<=>(const VisitIndex&) const = default;
};

class CombinationCursor {
public:
    // factorCounts: factors of each set of the run. The run starts with minFactors factors
    // and goes on while N is below min(maxFactors, number of sets).
    CombinationCursor(std::vector<std::int64_t> factorCounts, int minFactors, int maxFactors);

    // The next chunk of at most `wanted` combinations; false when all are handed out.
    bool Next(std::int64_t wanted, CombinationChunk& chunk);
    // Passes over the combinations before `position` of the whole run without handing them
    // out; false when the run has fewer.
    bool SkipTo(std::uint64_t position);
    // Combinations handed out or passed over so far.
    std::uint64_t Position() const { return position_; }
    // Factors of the last set of the choice in hand: the combinations of one turn of the
    // fastest slot.
    std::int64_t SweepLength() const { return done_ ? 1 : counts_[static_cast<std::size_t>(sets_[factors_ - 1])]; }
    // Every combination of the run, or the largest int64 when there are more.
    std::int64_t Total() const;

private:
    std::int64_t LeftInChoice() const;
    void NextChoice();

    std::vector<std::int64_t> counts_;
    int lastFactors_;
    bool done_ = false;
    std::uint64_t sequence_ = 0;
    std::uint64_t position_ = 0;
    int factors_;
    std::array<int, kMaxFactors> sets_{};
    std::array<std::int64_t, kMaxFactors> digits_{};
    int minFactors_;
};
