/*
 * Turns the counts of an analysis run into text for the user, the note on a stopped run using the
 * same digit grouping.
 */
#include "results/RunTexts.h"

#include <cmath>
#include <cstdio>

std::string GroupedCount(double count)
{
    // The negated test also catches NaN, which llround could not turn into a number.
    if (!(count >= 0)) count = 0;
    if (count >= 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2e", count);
        return text;
    }
    const std::string digits = std::to_string(static_cast<unsigned long long>(std::llround(count)));
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For "1234567" commas go before i = 1 and i = 4, where 6 and 3 digits remain:
        // "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string IncompleteRunNote(bool complete, bool cancelledByUser, std::uint64_t calculated, double combinations)
{
    if (complete) return {};
    const std::string counts =
        GroupedCount(static_cast<double>(calculated)) + " of " + GroupedCount(combinations) + " combinations";
    return cancelledByUser ? "partial: cancelled after " + counts : "partial: memory ran out after " + counts;
}
