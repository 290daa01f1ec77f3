#pragma once
// A set of regression rows (active proteins), one bit per row; as many rows as memory
// holds. Sets of up to kInlineRows rows live inside the object, so the fits over small
// families allocate nothing.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class RowMask {
public:
    static constexpr int kInlineRows = 256;

    // The first `rows` rows.
    static RowMask FirstRows(int rows)
    {
        RowMask m;
        if (rows <= 0) return m;
        m.Grow(static_cast<std::size_t>((rows + 63) / 64));
        std::uint64_t* w = m.Words();
        std::fill(w, w + m.size_, ~std::uint64_t{0});
        if (rows % 64 != 0) w[m.size_ - 1] = (std::uint64_t{1} << (rows % 64)) - 1;
        return m;
    }
    void Set(int row)
    {
        const auto word = static_cast<std::size_t>(row / 64);
        Grow(word + 1);
        Words()[word] |= std::uint64_t{1} << (row % 64);
    }
    bool Has(int row) const
    {
        const auto word = static_cast<std::size_t>(row / 64);
        return word < size_ && ((Words()[word] >> (row % 64)) & 1u);
    }
    int Count() const
    {
        int n = 0;
        for (std::size_t i = 0; i < size_; ++i) n += std::popcount(Words()[i]);
        return n;
    }
    RowMask operator&(const RowMask& other) const
    {
        RowMask m;
        m.Grow(std::min(size_, other.size_));
        for (std::size_t i = 0; i < m.size_; ++i) m.Words()[i] = Words()[i] & other.Words()[i];
        return m;
    }
    // Keeps only the rows that the other set has too; allocates nothing.
    RowMask& operator&=(const RowMask& other)
    {
        const std::size_t shared = std::min(size_, other.size_);
        std::uint64_t* w = Words();
        for (std::size_t i = 0; i < shared; ++i) w[i] &= other.Words()[i];
        std::fill(w + shared, w + size_, std::uint64_t{0});
        return *this;
    }
    // Every row of this set is in the other.
    bool Within(const RowMask& other) const
    {
        const std::size_t shared = std::min(size_, other.size_);
        for (std::size_t i = 0; i < shared; ++i)
            if ((Words()[i] & ~other.Words()[i]) != 0) return false;
        return std::all_of(Words() + shared, Words() + size_, [](std::uint64_t w) { return w == 0; });
    }
    // Some row is in both sets.
    bool Meets(const RowMask& other) const
    {
        const std::size_t shared = std::min(size_, other.size_);
        for (std::size_t i = 0; i < shared; ++i)
            if ((Words()[i] & other.Words()[i]) != 0) return true;
        return false;
    }
    // Rows of this set that are not in the other.
    RowMask Without(const RowMask& other) const
    {
        RowMask m = *this;
        const std::size_t shared = std::min(size_, other.size_);
        for (std::size_t i = 0; i < shared; ++i) m.Words()[i] &= ~other.Words()[i];
        return m;
    }
    // Calls visit(row) for every row, in ascending order.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (std::size_t i = 0; i < size_; ++i)
            for (std::uint64_t w = Words()[i]; w != 0; w &= w - 1)
                visit(static_cast<int>(i) * 64 + std::countr_zero(w));
    }
    // Calls visit(row) for every row of this set that is not in the other, in ascending
    // order; allocates nothing.
    template <typename Visit>
    void ForEachWithout(const RowMask& other, Visit visit) const
    {
        for (std::size_t i = 0; i < size_; ++i) {
            std::uint64_t w = Words()[i];
            if (i < other.size_) w &= ~other.Words()[i];
            for (; w != 0; w &= w - 1) visit(static_cast<int>(i) * 64 + std::countr_zero(w));
        }
    }
    // Equal sets of rows, however many words each holds.
    bool operator==(const RowMask& other) const
    {
        const std::size_t shared = std::min(size_, other.size_);
        const RowMask& longer = size_ >= other.size_ ? *this : other;
        return std::equal(Words(), Words() + shared, other.Words())
               && std::all_of(longer.Words() + shared, longer.Words() + longer.size_,
                              [](std::uint64_t w) { return w == 0; });
    }

private:
    static constexpr std::size_t kInlineWords = kInlineRows / 64;

    std::uint64_t* Words() { return size_ <= kInlineWords ? inline_.data() : heap_.data(); }
    const std::uint64_t* Words() const { return size_ <= kInlineWords ? inline_.data() : heap_.data(); }
    // At least `words` words, the new ones empty. Inline words past size_ are always 0.
    void Grow(std::size_t words)
    {
        if (words <= size_) return;
        if (words > kInlineWords) {
            if (size_ <= kInlineWords) heap_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
            heap_.resize(words, 0);
        }
        size_ = words;
    }

    std::array<std::uint64_t, kInlineWords> inline_{};
    std::vector<std::uint64_t> heap_;
    std::size_t size_ = 0;
};
