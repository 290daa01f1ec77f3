#include "analysis/FitFingerprint.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// splitmix64's finaliser: every bit of the input moves about half the bits of the output.
std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15u;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

std::uint64_t Combine(std::uint64_t hash, std::uint64_t word) { return Mix(hash ^ Mix(word)); }

// −0 and +0 are the same value in a fit.
std::uint64_t Word(double value) { return std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value); }

} // namespace

void FitFingerprint::AddRow(int protein, const double* values)
{
    rows_ = Combine(rows_, static_cast<std::uint64_t>(protein));
    for (int j = 0; j < factors_; ++j)
        columns_[static_cast<std::size_t>(j)] = Combine(columns_[static_cast<std::size_t>(j)], Word(values[j]));
}

std::uint64_t FitFingerprint::RowsHash(const RowMask& rows)
{
    std::uint64_t hash = kRowsSeed;
    rows.ForEach([&](int i) { hash = Combine(hash, static_cast<std::uint64_t>(i)); });
    return hash;
}

std::uint64_t FitFingerprint::ColumnHash(const double* values, const RowMask& rows)
{
    std::uint64_t hash = 0;
    rows.ForEach([&](int i) { hash = Combine(hash, Word(values[i])); });
    return hash;
}

std::uint64_t FitFingerprint::Of(std::uint64_t rows, const std::uint64_t* columns, int factors)
{
    factors = std::clamp(factors, 0, kMaxFactors);
    // Sorted, so that the order of the slots does not count (by insertion: at most eight).
    std::array<std::uint64_t, kMaxFactors> sorted{};
    std::copy(columns, columns + factors, sorted.begin());
    for (int j = 1; j < factors; ++j)
        for (int i = j; i > 0 && sorted[static_cast<std::size_t>(i)] < sorted[static_cast<std::size_t>(i - 1)]; --i)
            std::swap(sorted[static_cast<std::size_t>(i)], sorted[static_cast<std::size_t>(i - 1)]);
    std::uint64_t hash = Combine(rows, static_cast<std::uint64_t>(factors));
    for (int j = 0; j < factors; ++j) hash = Combine(hash, sorted[static_cast<std::size_t>(j)]);
    return hash == 0 ? 1 : hash;
}
