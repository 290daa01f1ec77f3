#pragma once
// What the workers of one fast analysis run share: the factor columns, the combinations
// still to hand out in visiting order, and the counters that the progress display reads.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/CombinationCursor.h"
#include "analysis/FactorColumns.h"
#include "analysis/GramBlocks.h"
#include "analysis/ResultTable.h"

class DataCommon;

class FastRun {
public:
    // For a run that InitCalc has started in the workspace.
    // ranges, when set, hands out the parts of the visiting order the run takes;
    // activities, when given, are fitted in place of the active proteins' own.
    using RangeSource = std::function<bool(std::uint64_t& begin, std::uint64_t& end)>;
    FastRun(const DataCommon& dc, int threads, std::size_t memoryLimit, bool gramBlocks = true, RangeSource ranges = {},
            std::vector<double> activities = {});

    // Lists the factors of the run's sets, keeping `perWorker` bytes of the limit for each
    // worker; false when that does not fit. With fewerForShortRuns a run of few
    // combinations takes fewer threads, as starting them would cost more than they gain.
    bool Prepare(std::size_t perWorker, bool fewerForShortRuns);
    // Computes the columns of the sets that fit into the limit, then the Gram blocks that
    // fit into what is left, on every thread.
    void Store();
    // The next chunk of combinations, false when every one is handed out.
    bool NextChunk(CombinationChunk& chunk);
    // The record the step-by-step run keeps for the combination whose slots hold the given
    // factors of the chunk's sets, with the F, confidence level and p-value of `rating`.
    ResultRecord Record(const CombinationChunk& chunk, const std::array<std::int64_t, kMaxFactors>& factors,
                        const ResultRecord& rating) const;

    const FactorColumns& Columns() const { return columns_; }
    const GramBlocks& Blocks() const { return blocks_; }
    // Whether the blocks pair every two sets of the chunk.
    bool BlocksCover(const CombinationChunk& chunk) const;
    int Threads() const { return threads_; }
    int Capacity() const { return capacity_; } // results the table keeps
    std::size_t MemoryBytes() const { return columns_.BytesUsed() + blocks_.BytesUsed() + reserved_; }
    // What the budget leaves once the columns and blocks are kept, shared by the workers for
    // the sums over rows their prefixes lack.
    std::size_t GapRoomPerWorker() const
    {
        const std::size_t used = MemoryBytes();
        return used < memoryLimit_ ? (memoryLimit_ - used) / static_cast<std::size_t>(std::max(threads_, 1)) : 0;
    }
    // Set numbers of the combinations handed out last, as the progress display shows them.
    std::string CurrentSets() const;
    // True once every combination was handed out.
    bool Exhausted() const { return exhausted_; }
    // Combinations of the whole run, once prepared.
    std::int64_t Total() const { return cursor_->Total(); }
    // Place of a chunk's first combination in the visiting order of the whole run.
    std::uint64_t ChunkPosition(std::uint64_t sequence) const;

private:
    // Sets in the order in which their columns are worth keeping.
    std::vector<int> StoragePreference() const;

    const DataCommon& dc_;
    int threads_;
    int capacity_;
    std::size_t memoryLimit_;
    std::size_t reserved_ = 0;
    bool useBlocks_;
    FactorColumns columns_;
    GramBlocks blocks_;
    std::unique_ptr<CombinationCursor> cursor_;
    std::int64_t chunkSize_ = 0;
    mutable std::mutex cursorLock_;
    std::string currentSets_;
    RangeSource ranges_;
    std::vector<double> activities_;
    std::uint64_t rangeEnd_ = 0;
    std::vector<std::uint64_t> chunkPositions_; // by chunk sequence
    std::atomic<bool> exhausted_{false};

public:
    // Every worker reads the first often and writes the others once per prefix: each on a
    // cache line of its own, so that no worker's reads wait for another's writes.
    alignas(64) std::atomic<bool> cancelled{false};
    alignas(64) std::atomic<std::uint64_t> calculated{0}; // combinations done
    std::atomic<std::uint64_t> referenceFits{0};          // fits decided by the regression routine
};
