#pragma once
// Draws from a seeded generator that give the same numbers with any standard library: only
// the generator's raw output is used, never a library distribution.

#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

// A whole number below `bound`, every one equally likely.
inline std::uint64_t UniformBelow(std::mt19937_64& random, std::uint64_t bound)
{
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
    std::uint64_t draw = 0;
    do draw = random();
    while (draw >= limit);
    return draw % bound;
}

// Fisher–Yates, from the last element down.
template <typename T>
void SeededShuffle(std::vector<T>& values, std::mt19937_64& random)
{
    for (std::size_t i = values.size(); i > 1; --i) std::swap(values[i - 1], values[UniformBelow(random, i)]);
}
