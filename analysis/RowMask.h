#pragma once
// A set of regression rows (active proteins), one bit per row; as many rows as memory holds.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

class RowMask {
public:
    // The first `rows` rows.
    static RowMask FirstRows(int rows)
    {
        RowMask m;
        if (rows <= 0) return m;
        m.words_.assign(static_cast<std::size_t>((rows + 63) / 64), ~std::uint64_t{0});
        if (rows % 64 != 0) m.words_.back() = (std::uint64_t{1} << (rows % 64)) - 1;
        return m;
    }
    void Set(int row)
    {
        const auto word = static_cast<std::size_t>(row / 64);
        if (word >= words_.size()) words_.resize(word + 1, 0);
        words_[word] |= std::uint64_t{1} << (row % 64);
    }
    bool Has(int row) const
    {
        const auto word = static_cast<std::size_t>(row / 64);
        return word < words_.size() && ((words_[word] >> (row % 64)) & 1u);
    }
    int Count() const
    {
        int n = 0;
        for (std::uint64_t w : words_) n += std::popcount(w);
        return n;
    }
    RowMask operator&(const RowMask& other) const
    {
        RowMask m;
        m.words_.resize(std::min(words_.size(), other.words_.size()));
        for (std::size_t i = 0; i < m.words_.size(); ++i) m.words_[i] = words_[i] & other.words_[i];
        return m;
    }
    // Rows of this set that are not in the other.
    RowMask Without(const RowMask& other) const
    {
        RowMask m = *this;
        const std::size_t shared = std::min(words_.size(), other.words_.size());
        for (std::size_t i = 0; i < shared; ++i) m.words_[i] &= ~other.words_[i];
        return m;
    }
    // Calls visit(row) for every row, in ascending order.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            for (std::uint64_t w = words_[i]; w != 0; w &= w - 1)
                visit(static_cast<int>(i) * 64 + std::countr_zero(w));
    }
    // Equal sets of rows, however many words each holds.
    bool operator==(const RowMask& other) const
    {
        const auto& longer = words_.size() >= other.words_.size() ? words_ : other.words_;
        const std::size_t shared = std::min(words_.size(), other.words_.size());
        return std::equal(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(shared), other.words_.begin())
               && std::all_of(longer.begin() + static_cast<std::ptrdiff_t>(shared), longer.end(),
                              [](std::uint64_t w) { return w == 0; });
    }

private:
    std::vector<std::uint64_t> words_;
};
