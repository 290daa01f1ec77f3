// The table-of-results report and the one-result report. Formats are literals of this
// file; names and residues from the data are always inserted as arguments or appended.

#include "analysis/Reports.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "analysis/Coefficients.h"
#include "analysis/ExternalValidation.h"
#include "analysis/FactorNames.h"
#include "analysis/FullDisplayScope.h"
#include "analysis/ResultStatistics.h"
#include "analysis/StatisticTexts.h"
#include "formats/NameCut.h"
#include "resources/StringTable.h"
#include "struct3d/SpatialSite.h"
#include "workspace/DataCommon.h"

namespace {

// Formats printf-style and appends to out, whatever the length: one pass into no buffer gives the
// length, a second writes the text. The attribute lets the compiler check the arguments against
// the format, so the format must be a literal and data must come in as arguments. A formatting
// error (negative length) or an empty result appends nothing.
[[gnu::format(printf, 2, 3)]] void Printf(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf leaves the argument list it was given used up, so the measuring pass runs on a
    // copy and args stays fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        // One byte more than the text, because vsnprintf also writes a terminating null; the
        // resize after it takes that byte off again, so no null ends up in the report.
        std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        buffer.resize(static_cast<std::size_t>(length));
        out += buffer;
    }
    va_end(args);
}

// Cut (between UTF-8 characters) or padded with blanks to exactly width bytes.
std::string Fit(const std::string& text, std::size_t width)
{
    // The cut may end short of width when a multi-byte character would straddle it; the resize
    // fills that gap too. Width counts bytes, so a name with multi-byte characters looks narrower
    // on screen than its neighbours.
    std::string fitted = CutName(text, width);
    fitted.resize(width, ' ');
    return fitted;
}

// The file name without its directories and its last extension: "data/set.a.txt" gives "set.a".
std::string NameOfPath(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

void AppendHeader(std::string& out, const ReportHeader& header, const std::string& reportPath, const std::tm& now,
                  bool oneResult)
{
    // tm counts months from 0 and years from 1900, hence the two additions.
    if (header.date) Printf(out, "%02d/%02d/%d    ", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
    if (header.time) Printf(out, "%02d:%02d", now.tm_hour, now.tm_min);
    // The table report keeps the place of the user text even when it is empty; the one-result
    // report then leaves only the line breaks.
    if (!oneResult || !header.userText.empty()) Printf(out, "\n\n%s\n\n", header.userText.c_str());
    else out += "\n\n";
    if (oneResult) Printf(out, "All statistics are calculated with 95%% confidence level\n\n");
    if (header.familyName) Printf(out, "%s\n\n", NameOfPath(reportPath).c_str());
}

// Mode 1 reads as gaps ignored; every other value reads as gaps analysed.
void AppendGapMode(std::string& out, int mode)
{
    out += mode == 1 ? "   Sequences with gaps were ignored\n\n\n" : "   Sequences with gaps were analysed\n\n\n";
}

// Line groups of the sequences first..last − 1 of the family; counts those with a calculated activity.
// A prediction outside the fit's applicability domain says so at the end of its group.
void AppendResultLines(const DataCommon& dc, std::string& out, const OneResultReportOptions& options, int first,
                       int last, int& analysed, const std::vector<GrayedPrediction>& predictions = {})
{
    // iCurNumberFactor is the index of the last factor, not a count, so a fit with one factor has
    // 0 there and k is 1.
    const int k = dc.iCurNumberFactor + 1;
    for (int i = first; i < last; ++i) {
        if (options.number) Printf(out, " %4d ", i + 1);
        if (options.name) out += Fit(dc.family().seq[i].name, 19);
        if (options.measured) Printf(out, "%8.3f ", dc.family().seq[i].activity);
        if (options.calculated) {
            // The activity is computed from the equation: coef[0] is the intercept and factor j is
            // weighted by coef[j + 1].
            double c = dc.coef[0];
            bool complete = true;
            for (int j = 0; j < k; ++j) {
                // Values and missing marks lie factor after factor, seqCount entries each: with 30
                // sequences, factor 1 of sequence 4 is at 1 * 30 + 4 = 34. One missing value is
                // enough to leave the sequence without a calculated activity.
                if (dc.missing[j * dc.family().seqCount + i]) complete = false;
                else c += dc.coef[j + 1] * dc.factorValues[j * dc.family().seqCount + i];
            }
            if (complete) {
                Printf(out, " %8.3f   ", c);
                ++analysed;
            } else {
                // Takes 12 characters, the same as the number it stands in for, so the factor
                // columns after it stay aligned.
                out += "   None     ";
            }
        }
        for (int j = 0; j < k; ++j) {
            // Each further factor goes on a line of its own under the first one. The indent is the
            // width of the four leading columns together: 6 for the number, 19 for the name, 9 for
            // the measured and 12 for the calculated activity. It stays 46 when some of them are
            // switched off.
            if (j > 0) out += "\n" + std::string(46, ' ');
            if (options.factorValue) {
                if (dc.missing[j * dc.family().seqCount + i]) out += "   None    ";
                else Printf(out, "%8.3f   ", dc.factorValues[j * dc.family().seqCount + i]);
            }
            if (options.fragment) {
                const FactorSlot& s = dc.factorSlot[j];
                const std::string& text = dc.family().seq[i].aligned;
                // substr throws when it starts beyond the end of the string, so a frame that
                // begins outside the row adds nothing. A frame that only runs over the end is
                // shortened by substr itself: begin 18 and size 5 in a row of 20 letters give 2
                // letters.
                if (s.frameBegin >= 0 && s.frameBegin < static_cast<int>(text.size()))
                    out += text.substr(s.frameBegin, s.frameSize);
            }
        }
        // For the fitted sequences the list is empty, so the remark can appear only among the
        // predictions. The limit printed beside the leverage depends on the number of factors and
        // of fitted rows.
        for (const GrayedPrediction& p : predictions)
            if (p.sequence == i && p.outsideDomain)
                Printf(out, "  outside the applicability domain (leverage %.3f > %.3f)", p.leverage,
                       DomainLeverage(k, dc.rowCount));
        out += "\n";
    }
}

struct ColumnRun {
    int begin, end; // [begin, end)
};

// Consecutive columns grouped into runs; the list holds at most 50 runs, as the report's
// layout was made for, and a site that spreads wider is cut there.
std::vector<ColumnRun> RunsOf(const std::vector<int>& columns)
{
    constexpr std::size_t kMaxRuns = 50;
    std::vector<ColumnRun> runs;
    for (int c : columns) {
        // A column extends the last run when it equals that run's open end, so the columns must
        // come in ascending order: 3, 4, 5, 9 give [3, 6) and [9, 10). With 50 runs in the list
        // the last one can still grow; the first column after a gap ends the search.
        if (!runs.empty() && runs.back().end == c) ++runs.back().end;
        else if (runs.size() < kMaxRuns) runs.push_back({c, c + 1});
        else break;
    }
    return runs;
}

// Two blanks follow the letters, and no run is narrower than 11 so that its title has room: a run
// of 4 columns takes 11, one of 20 takes 22. Titles and letters both use this width, which keeps
// them under each other.
std::size_t RunWidth(const ColumnRun& run)
{
    return static_cast<std::size_t>(std::max(run.end - run.begin + 2, 11));
}

// The letters of one row in every run, each padded to its run's width.
std::string RunLetters(const std::string& row, const std::vector<ColumnRun>& runs)
{
    std::string out;
    for (const ColumnRun& run : runs) {
        // A row may be shorter than the alignment; holding the start at its end keeps substr from
        // throwing, and the run is then filled with blanks.
        const std::size_t begin = std::min<std::size_t>(run.begin, row.size());
        out += Fit(row.substr(begin, static_cast<std::size_t>(run.end - run.begin)), RunWidth(run));
    }
    return out;
}

// The spatial site of every spatial factor of the result: the structure's residues and each
// active sequence's residues over the runs of the site's columns. The site is searched in
// marks of its own, so the views' neighbour marks stay as they are.
void AppendSpatialSites(const DataCommon& dc, std::string& out)
{
    if (!dc.Lock3D()) return;
    // Sized for the longer of the two, so there is a mark for each alignment column even when
    // neighbourFlags is empty.
    std::vector<int> marks(std::max<std::size_t>(dc.neighbourFlags.size(), static_cast<std::size_t>(dc.family().alignLength)));
    for (int j = 0; j <= dc.iCurNumberFactor; ++j) {
        const FactorSlot& slot = dc.factorSlot[j];
        // Function codes from kFunctionFirstSpatial upwards are the spatial ones; other factors
        // have no site to show.
        if (slot.function < kFunctionFirstSpatial) continue;
        Printf(out, "\nCutoff radius: %d\n", dc.settings().cutoffRadius);
        if (dc.settings().showAtoms == 0) out += "Filter: All atoms\n";
        else if (dc.settings().showAtoms == 1) out += "Filter: CA atoms\n\n";
        else if (dc.settings().showAtoms == 2) out += "Filter: CA&CB atoms\n\n";
        Printf(out, "Spatial site for %d factor:\n", j + 1);

        const std::vector<ColumnRun> runs = RunsOf(SpatialSiteColumns(dc, slot, marks));
        // 25 blanks cover what stands before the letters in the rows below: 6 for "Struc " or the
        // sequence number and 19 for the name.
        out += "\n" + std::string(25, ' ');
        for (const ColumnRun& run : runs) {
            std::string title;
            Printf(title, "[%3d-%3d]   ", run.begin + 1, run.end);
            out += Fit(title, RunWidth(run));
        }
        out += "\n";
        out += "Struc " + Fit(NameOfPath(dc.structure().file), 19) + RunLetters(dc.family().structSeq, runs) + "\n";
        for (int i = 0; i < dc.family().activeCount; ++i) {
            Printf(out, " %4d ", i + 1);
            // Cutting to 18 before padding to 19 leaves at least one blank between a long name and
            // the first letters.
            out += Fit(CutName(dc.family().seq[i].name, 18), 19) + RunLetters(dc.family().seq[i].aligned, runs) + "\n";
        }
        out += "\n";
    }
}

// A table from a run cut short says so before anything of it.
void AppendPartialRun(std::string& out, const std::string& note)
{
    if (!note.empty()) out += "   PARTIAL RUN: " + note + "\n\n";
}

// Each coefficient with every digit of its double, so that the fit can be reproduced, and
// the statistics of each term.
void AppendFullCoefficients(const DataCommon& dc, std::string& out)
{
    const std::vector<CoefficientStatistics> rows = CoefficientsOfFitInHand(dc);
    if (rows.empty()) return;
    out += "Regression equation to full precision : Y = ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // 17 significant digits are enough to read back the very same double. The sign is printed
        // apart from the magnitude, so a negative coefficient gives "- 0.5*X2" and not "+
        // -0.5*X2".
        if (i == 0) Printf(out, "%.17g", rows[i].estimate);
        else Printf(out, " %c %.17g*X%zu", rows[i].estimate < 0 ? '-' : '+', std::fabs(rows[i].estimate), i);
    }
    out += "\nCoefficients: Estimate  Standard error  t  p-value  95% interval  Standardized  VIF\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CoefficientStatistics& c = rows[i];
        Printf(out, "\t  %zu: %.17g  %.17g  %.6g  %s  [%.17g ; %.17g]", i, c.estimate, c.standardError, c.t,
               PValueText(c.logP).c_str(), c.ciLow, c.ciHigh);
        // Row 0 is the intercept, for which no standardized value or VIF is printed.
        if (i > 0) Printf(out, "  %.6g  %.6g", c.standardized, c.vif);
        out += "  " + c.term + "\n";
    }
}

// The statistics of every result the table shows, and what random activities gave.
void AppendStatisticsTable(DataCommon& dc, std::string& out, double minimalProbability)
{
    out += "\n   STATISTICS OF THE RESULTS\n";
    out += "  N    Exact p  Bonferroni p  Family-wise p   Adj R\u00b2  Q\u00b2 (LOO)    Q\u00b2 ext      RMSEP  Equiv"
           "  Max Cook's D  Protein\n";
    // Stops at the first record below the limit, as the table of results does, so both list the
    // same results under the same numbers. This relies on the records being ordered by falling
    // confidence.
    for (int r = 0; r < dc.results().count && dc.results().records[r].confidence >= minimalProbability; ++r) {
        ResultStatistics s;
        if (!StatisticsOfResult(dc, r, s)) break;
        // These stay empty where there is nothing to tell: no equivalent fits, no permutations, no
        // external sequences. The padded formats below then print blanks, and the columns keep
        // their places.
        std::string familywise, external, rmsep, equivalent;
        if (s.equivalentFits > 1) equivalent = std::to_string(s.equivalentFits);
        if (s.permutations > 0) Printf(familywise, "%.4f", s.familywiseP);
        if (s.externalCount > 0) {
            Printf(external, "%.3f", s.q2External);
            Printf(rmsep, "%.4g", s.rmsep);
        }
        Printf(out, " %3d  %9s  %12s  %13s  %7.3f  %8.3f  %8s  %9s  %5s  %12.3f  %s%s\n", r + 1,
               PValueText(s.logP).c_str(), PValueText(s.logBonferroniP).c_str(), familywise.c_str(), s.adjustedR2,
               s.q2, external.c_str(), rmsep.c_str(), equivalent.c_str(), s.maxCooksDistance, s.maxCooksProtein.c_str(),
               s.Influential() ? " (above 1)" : "");
    }
    Printf(out, "Combinations tried : %lld\n", static_cast<long long>(CombinationsTried(dc)));
    const std::int64_t distinct = DistinctFitsTried(dc);
    // Printed only when the two counts differ, that is when some combinations led to the same fit.
    if (distinct < CombinationsTried(dc))
        Printf(out, "Distinct fits counted by the Bonferroni p-value : %lld\n", static_cast<long long>(distinct));
    const std::string random = PermutationText(dc.results().permutationTest);
    if (!random.empty()) out += random + "\n";
    const std::string nested = NestedValidationText(dc.results().nestedValidation);
    if (!nested.empty()) out += nested + "\n";
}

} // namespace

// localtime_r fills a structure of the caller's, whereas localtime would hand out one shared by
// the whole process.
std::tm LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Builds the whole text in memory: header, the optional lists of sequences and factor sets, then
// the table. The time comes in as an argument and is used only in the header.
std::string DataCommon::TableReport(const std::string& reportPath, const TableReportOptions& options,
                                    const std::tm& now)
{
    std::string out;
    AppendHeader(out, options.header, reportPath, now, false);
    const bool namesAvailable = !properties_.names.empty();

    if (options.listOfSequences) {
        out += "    List of sequences\n";
        out += "   N     Act  Gr     Name\n";
        // The active sequences come first in the family, so the index alone decides between group
        // 1 and group 0.
        for (int i = 0; i < family_.seqCount; ++i)
            Printf(out, i < family_.activeCount ? "%4d %8.3f  1   %s\n" : "%4d %8.3f  0   %s\n", i + 1, family_.seq[i].activity,
                   family_.seq[i].name.c_str());
        out += "\n\n\n";
    }

    if (options.setsOfFactors && namesAvailable) {
        out += "   Sets of factors\n";
        for (int s = 0; s < kFactorSets; ++s) {
            const FactorSet& t = factorSets_[s];
            // Only sets marked ready with exactly 1 are listed; the others keep their number, so
            // the listed numbers can have gaps.
            if (t.ready != 1) continue;
            Printf(out, " Set %d\n", s + 1);
            out += "Function:";
            for (int f = 0; f < t.functionCount; ++f) {
                if (f > 0) out += "\n         ";
                out += StringText(t.function[f]);
            }
            out += "\nProperty:";
            for (int p = 0; p < t.propertyCount; ++p) {
                if (p > 0) out += "         ";
                Printf(out, " %s\n", PropertyName(*this, t.property[p]).c_str());
            }
            out += "Site     :";
            // siteBegin is 0-based and siteEnd is exclusive, so only the first needs the addition:
            // 0 and 12 print as [1-12].
            Printf(out, " [%d-%d]\n", t.siteBegin + 1, t.siteEnd);
            Printf(out, "MaxFrame %d,  MinFrame %d\n", t.maxFrame, t.minFrame);
        }
        out += "\n\n\n";
    }

    if (options.gapMode) AppendGapMode(out, settings_.gapMode);

    AppendPartialRun(out, results_.runNote);
    out += "   TABLE OF RESULTS\n";
    if (options.number) out += "  N ";
    if (options.fisher) out += "Fisher's stat";
    if (options.probability) out += "  P ";
    if (options.site) out += "  Site ";
    if (options.function) out += "       Function             ";
    if (options.property) out += "          Property";
    out += "\n";
    for (int r = 0; r < results_.count; ++r) {
        const ResultRecord& result = results_.records[r];
        // Leaves the loop rather than skipping the record, which is right only while the records
        // are ordered by falling confidence.
        if (result.confidence < options.minimalProbability) break;
        if (options.number) Printf(out, " %3d ", r + 1);
        if (options.fisher) Printf(out, " %s ", FisherText(result.fisher, 7, 3).c_str());
        if (options.probability) Printf(out, " %5.3f ", result.confidence);
        // lastFactor is an index, hence the inclusive bound. The first factor shares the line with
        // the statistics; each later one starts after 21 blanks, the width of the number (5),
        // Fisher's statistic (9 with a text of 7) and the probability (7).
        for (int j = 0; j <= result.lastFactor; ++j) {
            const FactorSlot& s = result.slot[j];
            if (j > 0) out += std::string(21, ' ');
            // frameBegin is 0-based and the printed range is 1-based with both ends included:
            // begin 9 and size 5 give [10-14].
            if (options.site) Printf(out, " [%3d-%3d]", s.frameBegin + 1, s.frameBegin + s.frameSize);
            if (options.function) Printf(out, " %19s          ", StringText(s.function).c_str());
            if (options.property && namesAvailable) Printf(out, " %17s ", PropertyName(*this, s.property).c_str());
            out += "\n";
        }
        // The same fit under other names takes no row of its own.
        for (const ResultRecord& other : EquivalentsOf(*this, result))
            Printf(out, "      equivalent: %s\n", FactorNames(*this, other).c_str());
    }
    if (options.statistics) AppendStatisticsTable(*this, out, options.minimalProbability);
    out += "\n\n\n";
    return out;
}

std::string DataCommon::OneResultReport(const std::string& reportPath, const OneResultReportOptions& options,
                                        const std::tm& now)
{
    // Must remain a named object: it then lives until the return and covers every section below,
    // while an unnamed one would end on this very line.
    FullDisplayScope letters(*this);
    const int k = iCurNumberFactor + 1;
    std::string out;
    AppendHeader(out, options.header, reportPath, now, true);
    AppendPartialRun(out, results_.runNote);

    const bool activityLine = options.measured || options.calculated;
    // Column titles shared by the fitted and the predicted sequences. Both titles passed in are 12
    // characters long, as wide as the calculated activity in the lines below them.
    auto titles = [&](const char* calculatedTitle) {
        if (activityLine) out += "                            Activity\n";
        if (options.number) out += "   N ";
        if (options.name) out += "  Name             ";
        if (options.measured) out += "Measured";
        if (options.calculated) out += calculatedTitle;
        if (options.factorValue) out += "  Factor val";
        if (options.fragment) out += "  Site";
        out += "\n";
    };
    if (options.number || options.name || options.measured || options.fragment || options.factorValue)
        out += "List of sequences\n";
    titles("  Calculated");
    int analysed = 0;
    AppendResultLines(*this, out, options, 0, family_.activeCount, analysed);
    // Counts the fitted sequences that had a value for every factor, so it can be smaller than the
    // number of active ones.
    if (options.calculated) Printf(out, "Number of analysed sequences : %d\n", analysed);
    if (family_.activeCount < family_.seqCount) {
        out += "Activity prediction:\n";
        titles("  Predicted ");
        int predicted = 0;
        // The sequences after the active ones go through the same equation, which turns their
        // calculated activity into a prediction. Their leverages are worked out only when
        // statistics are asked for; otherwise the empty list suppresses the domain remark. The
        // count in predicted is needed for the call but not printed.
        AppendResultLines(*this, out, options, family_.activeCount, family_.seqCount, predicted,
                          options.statistics ? GrayedPredictions(*this) : std::vector<GrayedPrediction>{});
    }

    if (options.gapMode) AppendGapMode(out, settings_.gapMode);
    if (options.factors) {
        out += "Used factors : Site    Function             Property\n";
        for (int j = 0; j < k; ++j) out += std::string(13, ' ') + GetFactors(j) + "\n";
    }
    AppendSpatialSites(*this, out);

    if (options.fisher) Printf(out, "\nFisher's statistic :%s\n", FisherText(dFisher, 8, 4).c_str());
    if (options.probability) Printf(out, "Significance level :%5.3f\n", dTrust);
    if (options.correlation) {
        out += "Coefficient of determination R² :" + GetCorr() + "\n";
        out += "Multiple correlation coefficient R :" + GetMultipleCorrelation() + "\n";
    }
    if (options.variance) out += "Residual mean square error :" + GetVariance() + "\n";
    if (options.statistics)
        for (const auto& [label, value] : StatisticTexts(StatisticsOfFitInHand(*this))) out += label + " :" + value + "\n";
    // GetEquation is given the index of the last factor, not the number of factors.
    if (options.equation) out += "Regression equation :" + GetEquation(k - 1) + "\n";
    if (options.coefficients) {
        out += "Coefficients: Confid interval  Student's statistic  Significance level\n";
        // Runs to k inclusive, since a fit with k factors has k + 1 coefficients, the intercept at
        // 0.
        for (int i = 0; i <= k; ++i)
            Printf(out, "\t  %1d:[%7.2f ; %7.2f]         %7.2f       %7.2f\n", i, coefLow[i], coefHigh[i], student[i],
                   coefConfidence[i]);
    }
    if (options.statistics) AppendFullCoefficients(*this, out);
    if (options.projections) {
        out += "Projections of the regression equation to the factors:\n";
        // One line in a single variable for each factor; GetShortEqu returns intercept and slope
        // through b0 and b1. The plus sign is fixed text, so a negative slope prints after it with
        // its own minus.
        for (int j = 0; j < k; ++j) {
            double b0 = 0, b1 = 0;
            GetShortEqu(b0, b1, j);
            Printf(out, "          Y = %5.1f + %5.1f*X\n", b0, b1);
        }
    }
    out += "\n\n\n";
    return out;
}
