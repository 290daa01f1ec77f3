/*
 * Works out the verdicts behind the factor dialogs' warnings and reads their typed numbers; every
 * condition is evaluated up front, so one result can hold several failed rows, and the row order
 * is the order of asking.
 */
#include "factors/FactorSetChecks.h"

#include <charconv>

#include "workspace/Limits.h"

namespace {

constexpr int kStringMinimumBelowOne = 62;
constexpr int kStringMinAboveMax = 63;
constexpr int kStringMaximumAboveEight = 64;
constexpr int kStringTooFewSets = 65;
constexpr int kStringNoFunction = 66;
constexpr int kStringNoProperty = 67;
constexpr int kStringNoSite = 68;

} // namespace

std::array<ValueCheck, 4> NumberOfFactorsChecks(int minimal, int maximal, int definedSets)
{
    return {{{kStringMinimumBelowOne, minimal <= 0},
             {kStringMinAboveMax, maximal < minimal},
             {kStringMaximumAboveEight, maximal > kMaxFactors},
             {kStringTooFewSets, definedSets < minimal}}};
}

std::array<ValueCheck, 5> FactorSetChecks(const FactorSet& set, bool propertySelected, bool siteSelected)
{
    return {{{kStringMinimumBelowOne, set.minFrame <= 0},
             {kStringMinAboveMax, set.maxFrame < set.minFrame},
             {kStringNoFunction, set.functionCount == 0},
             {kStringNoProperty, !propertySelected},
             {kStringNoSite, !siteSelected}}};
}

int ReadSignedInteger(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return 0;
    const auto last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars accepts a minus but no plus, so a plus is stepped over here. "+-5" keeps its plus
    // and therefore reads as 0, as does a lone "+".
    if (*begin == '+' && begin + 1 < end && begin[1] != '-') ++begin;
    int value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Requiring stop == end refuses "12a", where 12 was parsed but text is left over; a number too
    // large for int sets error and also gives 0.
    return error == std::errc{} && stop == end ? value : 0;
}
