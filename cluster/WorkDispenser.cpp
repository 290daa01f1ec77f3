#include "cluster/WorkDispenser.h"

#include <algorithm>

WorkDispenser::WorkDispenser(std::uint64_t total, int takers)
    : total_(total), takers_(static_cast<std::uint64_t>(std::max(takers, 1)))
{
}

bool WorkDispenser::Next(std::uint64_t& begin, std::uint64_t& end)
{
    if (next_ >= total_) return false;
    const std::uint64_t left = total_ - next_;
    // A share of what is left for each taker, several rounds of them.
    const std::uint64_t size = std::clamp(left / (takers_ * 8), kSmallest, kLargest);
    begin = next_;
    end = next_ + std::min(size, left);
    next_ = end;
    return true;
}
