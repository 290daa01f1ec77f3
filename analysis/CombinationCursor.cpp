/*
 * Walks the run as a mixed-radix counter: digits_ holds the factor index of each slot, sets_ the
 * choice of sets, and factors_ the number of slots in use. Next cuts a chunk from what is left of
 * the choice, then either adds its size to the digits or lets NextChoice move on. SkipTo goes
 * through Next as well, so skipping and handing out follow the same order. Counts that would
 * overflow stay at the largest int64.
 */
#include "analysis/CombinationCursor.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max();

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) { return a > kSaturated - b ? kSaturated : a + b; }
std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b)
{
    // Dividing first finds the overflow without causing it. Both operands must be non-negative.
    return a != 0 && b > kSaturated / a ? kSaturated : a * b;
}

} // namespace

CombinationCursor::CombinationCursor(std::vector<std::int64_t> factorCounts, int minFactors, int maxFactors)
    : counts_(std::move(factorCounts)), factors_(minFactors), minFactors_(minFactors)
{
    const int setCount = static_cast<int>(counts_.size());
    lastFactors_ = std::max(minFactors, std::min(maxFactors, setCount));
    // A minimum that cannot be met finishes the cursor at once, so Next returns false from the
    // first call.
    done_ = minFactors < 1 || minFactors > setCount || minFactors > kMaxFactors;
    for (int j = 0; j < kMaxFactors; ++j) sets_[j] = j;
}

// Counts the combination in hand too. With 3 and 4 factors and digits 1 and 2: 1 + (4 - 1 - 2) * 1
// + (3 - 1 - 1) * 4 = 6 of the 12.
std::int64_t CombinationCursor::LeftInChoice() const
{
    std::int64_t left = 1;
    std::int64_t weight = 1;
    for (int j = factors_ - 1; j >= 0; --j) {
        const std::int64_t count = counts_[static_cast<std::size_t>(sets_[j])];
        left = SaturatingAdd(left, SaturatingMultiply(count - 1 - digits_[j], weight));
        weight = SaturatingMultiply(weight, count);
    }
    return left;
}

void CombinationCursor::NextChoice()
{
    digits_.fill(0);
    const int setCount = static_cast<int>(counts_.size());
    for (int j = factors_ - 1; j >= 0; --j) {
        if (sets_[j] < setCount - (factors_ - j)) {
            ++sets_[j];
            for (int s = j + 1; s < factors_; ++s) sets_[s] = sets_[s - 1] + 1;
            return;
        }
    }
    if (factors_ < lastFactors_) {
        ++factors_;
        for (int s = 0; s < factors_; ++s) sets_[s] = s;
        return;
    }
    done_ = true;
}

bool CombinationCursor::Next(std::int64_t wanted, CombinationChunk& chunk)
{
    if (done_) return false;
    chunk.sequence = sequence_++;
    chunk.position = position_;
    chunk.factors = factors_;
    chunk.sets = sets_;
    chunk.first = digits_;
    const std::int64_t left = LeftInChoice();
    // A wish below 1 is raised to 1, so each successful call moves forward.
    chunk.count = std::min(std::max<std::int64_t>(wanted, 1), left);
    position_ += static_cast<std::uint64_t>(chunk.count);
    if (chunk.count == left) {
        NextChoice();
        return true;
    }
    // Adds the chunk size to the digits from the last slot leftwards. Splitting the carry into
    // remainder and quotient keeps the sums small. With 3 and 4 factors, digits 0 and 3 plus 5:
    // the last total is 3 + 1 = 4, so its digit is 0 and the carry 1 + 1 = 2, giving 2 and 0.
    std::int64_t carry = chunk.count;
    for (int j = factors_ - 1; j >= 0 && carry > 0; --j) {
        const std::int64_t count = counts_[static_cast<std::size_t>(sets_[j])];
        const std::int64_t total = digits_[j] + carry % count;
        digits_[j] = total % count;
        carry = carry / count + total / count;
    }
    return true;
}

bool CombinationCursor::SkipTo(std::uint64_t position)
{
    CombinationChunk passed;
    const std::uint64_t sequence = sequence_; // chunks passed over take no number
    bool reached = true;
    // One call stops at the end of a choice at the latest, so a long gap takes several; asking for
    // just the gap keeps it from overshooting.
    while (reached && position_ < position) {
        const std::uint64_t gap = position - position_;
        reached = Next(static_cast<std::int64_t>(std::min<std::uint64_t>(gap, static_cast<std::uint64_t>(kSaturated))), passed);
    }
    sequence_ = sequence;
    return reached;
}

std::int64_t CombinationCursor::Total() const
{
    std::int64_t total = 0;
    const int setCount = static_cast<int>(counts_.size());
    if (minFactors_ < 1 || minFactors_ > setCount) return 0;
    // Sum over N of the elementary symmetric polynomial of degree N in the factor counts.
    std::vector<std::int64_t> e(static_cast<std::size_t>(setCount) + 1, 0);
    e[0] = 1;
    // n runs downwards so that e[n - 1] does not yet include set s, which would otherwise be used
    // twice. Counts 2, 3 and 4 give e[2] = 6 + 8 + 12 = 26.
    for (int s = 0; s < setCount; ++s)
        for (int n = s + 1; n >= 1; --n)
            e[static_cast<std::size_t>(n)] = SaturatingAdd(e[static_cast<std::size_t>(n)],
                                                           SaturatingMultiply(e[static_cast<std::size_t>(n - 1)], counts_[static_cast<std::size_t>(s)]));
    for (int n = minFactors_; n <= lastFactors_; ++n) total = SaturatingAdd(total, e[static_cast<std::size_t>(n)]);
    return total;
}
