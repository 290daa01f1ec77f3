/*
 * Turns the kept results into CSV text and writes it to a file. ResultsCsv walks the table in rank
 * order, recomputes each result's statistics and hands them to ResultsCsvRow, which formats the
 * numbers and quotes the text fields. Recomputing replaces the fit in hand, so afterwards the
 * workspace holds the last result prepared rather than the one before the call.
 */
#include "analysis/ResultsCsv.h"

#include <cmath>
#include <cstdio>

#include "analysis/FactorNames.h"
#include "workspace/OutputFile.h"
#include "workspace/DataCommon.h"

// The names must stay in step with the fields array in ResultsCsvRow: rank comes first, then the
// 20 entries in the same order.
const char* const kResultsCsvHeader = "rank,F,confidence,p_value,bonferroni_p,familywise_p,r2,adj_r2,q2_loo,"
                                      "residual_mean_square,max_cooks_distance,n,k,factors,"
                                      "log10_p,log10_bonferroni_p,equivalent_fits,q2_ext,rmsep,n_ext,complete";

namespace {

constexpr const char* kLineEnd = "\r\n";

} // namespace

std::string CsvNumber(double value)
{
    if (std::isnan(value)) return {};
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The longest output of this format, a sign, 17 digits, a point and an exponent such as e-308,
    // takes 24 characters and fits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The text a,"b" becomes "a,""b""", while text without special characters is returned unchanged.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string EquivalentFitsField(const std::vector<std::string>& equivalents)
{
    std::string field;
    for (const std::string& names : equivalents) {
        if (!field.empty()) field += " | ";
        field += names;
    }
    return field;
}

std::string ResultsCsvRow(int rank, const ResultStatistics& s, const std::string& factors)
{
    // Converts natural logarithms to base 10: -6.9078 becomes about -3. Because the log columns
    // start from the stored logarithms, they still tell apart p-values that underflow to 0 in
    // their own column.
    const double log10 = std::log(10.0);
    // The later columns are appended, so that readers of the earlier ones find them where they were.
    const std::string fields[] = {CsvNumber(s.fisher), CsvNumber(s.confidence), CsvNumber(s.pValue),
                                  CsvNumber(s.bonferroniP), CsvNumber(s.familywiseP), CsvNumber(s.r2),
                                  CsvNumber(s.adjustedR2), CsvNumber(s.q2), CsvNumber(s.residualMeanSquare),
                                  CsvNumber(s.maxCooksDistance), std::to_string(s.n), std::to_string(s.k),
                                  CsvField(factors), CsvNumber(s.logP / log10),
                                  CsvNumber(s.logBonferroniP / log10),
                                  CsvField(EquivalentFitsField(s.equivalents)),
                                  CsvNumber(s.q2External), CsvNumber(s.rmsep), std::to_string(s.externalCount),
                                  s.complete ? "true" : "false"};
    // Appended piece by piece: GCC 12 takes "," + text for an overlapping copy (its bug 105329).
    std::string row = std::to_string(rank);
    for (const std::string& field : fields) {
        row += ',';
        row += field;
    }
    return row;
}

std::string ResultsCsv(DataCommon& dc)
{
    std::string text = std::string(kResultsCsvHeader) + kLineEnd;
    for (int r = 0; r < dc.results().count; ++r) {
        ResultStatistics statistics;
        // The first result that cannot be prepared ends the table, so the rows written always have
        // consecutive ranks. WriteResultsCsv locks the results memory beforehand to avoid such a
        // short table.
        if (!StatisticsOfResult(dc, r, statistics)) break;
        text += ResultsCsvRow(r + 1, statistics, FactorNames(dc, dc.results().records[r])) + kLineEnd;
    }
    return text;
}

std::string NullDistributionCsv(const PermutationSummary& summary)
{
    std::string text = std::string("permutation,best_log10_p") + kLineEnd;
    const double log10 = std::log(10.0);
    // The summary holds natural logarithms, converted here as in the result rows. An empty summary
    // gives the header line alone.
    for (std::size_t i = 0; i < summary.bestLogP.size(); ++i)
        text += std::to_string(i + 1) + "," + CsvNumber(summary.bestLogP[i] / log10) + kLineEnd;
    return text;
}

bool WriteResultsCsv(DataCommon& dc, const std::string& path, std::string* error)
{
    // Without the results memory no row could be recomputed: no table rather than a short one.
    if (dc.results().count > 0 && !dc.LockMemoryForRes()) {
        if (error) *error = "the results are not in memory";
        return false;
    }
    // The path is checked before ResultsCsv runs, so an unusable path fails without refitting
    // every result.
    return CheckOutputPath(path, OutputMode::Replace, error) && WriteOutputFile(path, ResultsCsv(dc), error);
}
