#pragma once
// A set of regression rows (active proteins), one bit per row.

#include <array>
#include <bit>
#include <cstdint>

#include "workspace/Limits.h"

class RowMask {
public:
    static constexpr int kWords = (kMaxSeqHandles + 63) / 64;

    // The first `rows` rows.
    static RowMask FirstRows(int rows)
    {
        RowMask m;
        for (int i = 0; i < rows; ++i) m.Set(i);
        return m;
    }
    void Set(int row) { words_[static_cast<std::size_t>(row / 64)] |= std::uint64_t{1} << (row % 64); }
    bool Has(int row) const { return (words_[static_cast<std::size_t>(row / 64)] >> (row % 64)) & 1u; }
    int Count() const
    {
        int n = 0;
        for (std::uint64_t w : words_) n += std::popcount(w);
        return n;
    }
    RowMask operator&(const RowMask& other) const
    {
        RowMask m;
        for (int i = 0; i < kWords; ++i) m.words_[i] = words_[i] & other.words_[i];
        return m;
    }
    // Rows of this set that are not in the other.
    RowMask Without(const RowMask& other) const
    {
        RowMask m;
        for (int i = 0; i < kWords; ++i) m.words_[i] = words_[i] & ~other.words_[i];
        return m;
    }
    // Calls visit(row) for every row, in ascending order.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (int i = 0; i < kWords; ++i)
            for (std::uint64_t w = words_[i]; w != 0; w &= w - 1) visit(i * 64 + std::countr_zero(w));
    }
    bool operator==(const RowMask&) const = default;

private:
    std::array<std::uint64_t, kWords> words_{};
};
