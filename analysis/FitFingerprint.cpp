#include "analysis/FitFingerprint.h"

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

} // namespace

void FitFingerprint::AddRow(int protein, const double* values)
{
    rows_ = Combine(rows_, static_cast<std::uint64_t>(protein));
    for (int j = 0; j < factors_; ++j) {
        // −0 and +0 are the same value in a fit.
        const double v = values[j] == 0.0 ? 0.0 : values[j];
        columns_[static_cast<std::size_t>(j)] = Combine(columns_[static_cast<std::size_t>(j)], std::bit_cast<std::uint64_t>(v));
    }
}

std::uint64_t FitFingerprint::Value() const
{
    // Sorted, so that the order of the slots does not count (by insertion: at most eight).
    std::array<std::uint64_t, kMaxFactors> columns = columns_;
    for (int j = 1; j < factors_; ++j)
        for (int i = j; i > 0 && columns[static_cast<std::size_t>(i)] < columns[static_cast<std::size_t>(i - 1)]; --i)
            std::swap(columns[static_cast<std::size_t>(i)], columns[static_cast<std::size_t>(i - 1)]);
    std::uint64_t hash = Combine(rows_, static_cast<std::uint64_t>(factors_));
    for (int j = 0; j < factors_; ++j) hash = Combine(hash, columns[static_cast<std::size_t>(j)]);
    return hash == 0 ? 1 : hash;
}
