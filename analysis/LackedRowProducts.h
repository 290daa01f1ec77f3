#pragma once
// The products of a turning set's columns with the last set's over the rows a prefix's
// earlier slots lack, shared by the workers of a run. Those rows depend only on which rows
// the earlier columns lack (their frames, mostly), so many prefixes take the same
// products: each is made once, by the first worker that asks, while it fits into the room.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/FactorColumns.h"
#include "analysis/GramBlocks.h"

class LackedRowProducts {
public:
    LackedRowProducts(const FactorColumns& columns, const GramBlocks& blocks, std::size_t room);

    // Products of every factor of innerSet (a line each) with every factor of lastSet over
    // `rows` (ascending), or null when they do not fit. Stays valid for the run.
    const double* Get(int innerSet, int lastSet, const std::vector<int>& rows);
    std::size_t BytesUsed() const;

    // The same products into out (the inner set's factors times the last set's), with room
    // for the rows gathered in `gathered`; the shifted values of the last set are read row
    // after row.
    static void Multiply(const FactorColumns& columns, const GramBlocks& blocks, int innerSet, int lastSet,
                         const std::vector<int>& rows, std::vector<double>& gathered, double* out);
    // Doubles Multiply gathers at once for sets of these sizes.
    static std::size_t GatheredDoubles(std::size_t innerCount, std::size_t lastCount);

private:
    struct Entry {
        int innerSet, lastSet;
        std::vector<int> rows;
        std::once_flag made;
        std::unique_ptr<double[]> products; // every entry written by the multiplication
    };

    const FactorColumns& columns_;
    const GramBlocks& blocks_;
    const std::size_t room_;
    mutable std::mutex lock_;
    std::size_t used_ = 0;
    std::vector<std::unique_ptr<Entry>> entries_;
};
