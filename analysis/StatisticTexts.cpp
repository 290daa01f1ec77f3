/*
 * Turns the numbers of one result, and of a permutation test, into text ready to show. p-values
 * come in as natural logarithms and are split into mantissa and exponent without forming p itself,
 * so very small ones keep their digits. The list of labels grows in display order, and entries
 * about permutations, external proteins or equivalent fits are left out when there are none.
 */
#include "analysis/StatisticTexts.h"

#include <cmath>
#include <cstdio>

#include "analysis/Regression.h"

namespace {

std::string Formatted(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string PValueText(double logP)
{
    if (logP >= 0) return "1.0";
    // Minus infinity means p = 0, and floor would give no usable exponent for it.
    if (!std::isfinite(logP)) return "0";
    // For logP = -26.468 decimal is about -11.495: the floor gives exponent -12, the remaining
    // 10^0.505 gives mantissa 3.2, and the text is 3.2e-12.
    const double decimal = logP / std::log(10.0);
    int exponent = static_cast<int>(std::floor(decimal));
    double mantissa = std::pow(10.0, decimal - exponent);
    // A mantissa from 9.95 up would be printed as 10.0: 9.97 with exponent -5 becomes 0.997 with
    // -4 and prints as 1.0e-04.
    if (mantissa >= 9.95) {
        mantissa /= 10;
        ++exponent;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.1fe%c%02d", mantissa, exponent < 0 ? '-' : '+', std::abs(exponent));
    return buffer;
}

std::string FisherText(double fisher, int width, int decimals)
{
    char buffer[64];
    if (IsExactFit(fisher)) std::snprintf(buffer, sizeof buffer, "%*s", width, "exact");
    else std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, fisher);
    return buffer;
}

std::vector<std::pair<std::string, std::string>> StatisticTexts(const ResultStatistics& s)
{
    std::vector<std::pair<std::string, std::string>> texts;
    if (IsExactFit(s.fisher))
        texts.emplace_back("Exact fit", "the factors reproduce every activity (no residual): F is infinite");
    texts.emplace_back("Exact p-value", PValueText(s.logP));
    // With fewer distinct fits than combinations both numbers are shown, as in "120 distinct fits
    // of 500 combinations tried".
    const std::string counted = s.distinctFits < s.combinations
                                    ? std::to_string(s.distinctFits) + " distinct fits of " + std::to_string(s.combinations)
                                    : std::to_string(s.combinations);
    texts.emplace_back("Bonferroni p-value", PValueText(s.logBonferroniP) + " (" + counted + " combinations tried)");
    if (s.permutations > 0)
        texts.emplace_back("Family-wise p-value",
                           Formatted("%.4f", s.familywiseP) + " (" + std::to_string(s.permutations) + " permutations)");
    texts.emplace_back("Adjusted R\u00b2", Formatted("%.3f", s.adjustedR2));
    texts.emplace_back("Cross-validated Q\u00b2 (leave one out)",
                       std::isnan(s.q2) ? "undefined: a protein alone fixes a coefficient" : Formatted("%.3f", s.q2));
    std::string cooks = Formatted("%.3f", s.maxCooksDistance) + " (" + s.maxCooksProtein + ")";
    if (s.Influential()) cooks += ", above 1: it moves the fit by itself";
    texts.emplace_back("Largest Cook's distance", cooks);
    if (s.externalCount > 0)
        texts.emplace_back("External Q\u00b2 (grayed proteins)",
                           (std::isnan(s.q2External) ? std::string("undefined: their activities are all equal")
                                                     : Formatted("%.3f", s.q2External))
                               + ", RMSEP " + Formatted("%.4g", s.rmsep) + " (" + std::to_string(s.externalCount)
                               + (s.externalCount == 1 ? " protein)" : " proteins)"));
    if (s.equivalentFits > 1) {
        texts.emplace_back("Equivalent fits", std::to_string(s.equivalentFits)
                                                  + " choices of factors give these same columns");
        for (const std::string& other : s.equivalents) texts.emplace_back("Equivalent to", other);
    }
    return texts;
}

std::string PermutationText(const PermutationSummary& summary)
{
    // Without permutations the summary is not asked for a median or a best value.
    if (summary.Permutations() == 0) return {};
    return "Best fits of random activities (" + std::to_string(summary.Permutations())
           + " permutations): median p = " + PValueText(summary.MedianBestLogP())
           + ", best p = " + PValueText(summary.BestLogP());
}
