// kelmor-batch analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N] [--table FILE.csv]
//                      [--coefficients FILE.csv] [--permutations K [--seed S]]
// --details also writes REPORT-N.csv, the factor matrix of kept result N, beside the report.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "analysis/Coefficients.h"
#include "analysis/Combinations.h"
#include "analysis/FastEngine.h"
#include "analysis/PermutationTest.h"
#include "analysis/Provenance.h"
#include "analysis/Reports.h"
#include "analysis/ResultsCsv.h"
#include "analysis/StatisticTexts.h"
#include "analysis/AnalysisPreconditions.h"
#include "results/ResultCsvFiles.h"
#include "results/RunTexts.h"
#include "resources/StringTable.h"
#include "tools/AnalyzeCommand.h"
#include "tools/AnalyzeOptions.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"
#include "tools/ProgressLine.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStringNoResults = 91;
constexpr int kStringMemoryError = 112;
// How often the run is looked at; the progress line is redrawn less often.
constexpr std::chrono::milliseconds kPoll{20};

// Where the factors of a row of the screen table begin.
constexpr int kFactorsIndent = 54;

void PrintResults(DataCommon& data, std::uint64_t combinations)
{
    std::printf("%d results kept of %llu combinations\n", data.resultCount,
                static_cast<unsigned long long>(combinations));
    if (!data.lastRunNote.empty()) std::printf("%s\n", data.lastRunNote.c_str());
    if (data.resultCount == 0) return;
    std::printf("   N     Fisher      P    p-value   adj R\u00b2       Q\u00b2   Factors\n");
    for (int r = 0; r < data.resultCount; ++r) {
        ResultStatistics s;
        if (!StatisticsOfResult(data, r, s)) break;
        const ResultRecord& result = data.results[r];
        std::printf(" %3d %10.3f  %5.3f  %9s  %7.3f  %7.3f   ", r + 1, result.fisher, result.confidence,
                    PValueText(s.logP).c_str(), s.adjustedR2, s.q2);
        for (int j = 0; j <= result.lastFactor; ++j) {
            if (j > 0) std::printf("%*s", kFactorsIndent, "");
            std::fputs(data.FactorDescription(result.slot[j]).c_str(), stdout);
            std::fputc('\n', stdout);
        }
    }
}

} // namespace

bool LocalAnalysisRunner::Run(DataCommon& data, int threads, std::uint64_t& combinations)
{
    FastEngine engine(data, {.threads = threads});
    std::string text;
    if (!engine.Start(text)) {
        std::cerr << "ERROR: " << text << '\n';
        return false;
    }
    ProgressLine progress(CombinationCount(data.factorSet, data.iNumFactor, data.minFactors, data.maxFactors));
    while (!engine.Finished()) {
        std::this_thread::sleep_for(kPoll);
        progress.update(static_cast<long long>(engine.Progress().calculated));
    }
    progress.finish();
    engine.Finish();
    const FastEngineCounts counts = engine.Counts();
    combinations = counts.combinations;
    // Only memory running out ends a run that nobody cancels: what was found is written,
    // marked partial, and the command fails.
    data.lastRunNote = IncompleteRunNote(counts.complete, false, counts.combinations, static_cast<double>(engine.Total()));
    if (!counts.complete) std::cerr << "ERROR: " << StringText(kStringMemoryError) << '\n';
    return true;
}

// The guard against chance on this process's threads, with a progress line on a terminal.
bool LocalAnalysisRunner::Permute(DataCommon& data, const AnalyzeOptions& parsed)
{
    if (data.resultCount == 0) return true;
    const bool shown = isatty(STDOUT_FILENO) && isatty(STDERR_FILENO);
    std::string text;
    const bool done = RunPermutationTest(data, parsed.permutations, parsed.seed, parsed.threads, text,
                                         [shown](int finished, int total) {
                                             if (!shown) return;
                                             std::fprintf(stderr, "\r  permutation %d / %d   ", finished, total);
                                             std::fflush(stderr);
                                         });
    if (shown) std::fputs("\r\x1b[K", stderr);
    if (!done) {
        std::cerr << "ERROR: " << text << '\n';
        return false;
    }
    std::printf("%s\n", PermutationText(data.permutationTest).c_str());
    return true;
}

int RunAnalyzeWith(const std::vector<std::string>& args, AnalysisRunner& runner, const char* program)
{
    AnalyzeOptions parsed;
    std::string error;
    if (!ParseAnalyzeOptions(args, parsed, error)) {
        if (!error.empty()) std::cerr << program << ": " << error << '\n';
        return kExitUsage;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return runner.Loaded(false), kExitFailed;
    DataCommon& data = workspace->data();
    const std::string projectPath = workspace->path(parsed.project);
    bool loaded = workspace->loadProject(projectPath);
    if (loaded) {
        if (const int refusal = AnalysisRefusal(data)) {
            data.Message(refusal, "Kelmor", MsgIcon::Warning);
            loaded = false;
        }
    }
    if (!runner.Loaded(loaded)) return kExitFailed;

    std::uint64_t combinations = 0;
    data.lastRunNote.clear();
    if (!runner.Run(data, parsed.threads, combinations)) return kExitFailed;
    const int done = data.lastRunNote.empty() ? kExitDone : kExitFailed;
    if (runner.Writes()) PrintResults(data, combinations);
    if (done == kExitDone && parsed.permutations > 0 && !runner.Permute(data, parsed)) return kExitFailed;
    if (!runner.Writes()) return done;
    if (!parsed.table.empty()) {
        const std::string tablePath = workspace->path(parsed.table);
        std::string why;
        if (!WriteResultsCsv(data, tablePath, &why)) {
            std::cerr << program << ": cannot write the table " << tablePath << ": " << why << '\n';
            return 1;
        }
    }
    if (!parsed.coefficients.empty()) {
        const std::string coefficientsPath = workspace->path(parsed.coefficients);
        std::string why;
        if (!WriteCoefficientsCsv(data, coefficientsPath, &why)) {
            std::cerr << program << ": cannot write the coefficients " << coefficientsPath << ": " << why << '\n';
            return 1;
        }
    }
    if (data.resultCount == 0) {
        std::cerr << "Kelmor: " << StringText(kStringNoResults) << '\n';
        return done;
    }
    const std::string reportPath = parsed.report.empty()
                                       ? (fs::path(projectPath).parent_path() / data.resultFile).string()
                                       : workspace->path(parsed.report);
    std::vector<std::string> call = {program, "analyze"};
    call.insert(call.end(), args.begin(), args.end());
    if (!workspace->appendReports(reportPath, parsed.details, QuotedCommandLine(call))) return kExitFailed;
    std::string failed;
    if (parsed.details && !WriteResultMatrices(data, reportPath, failed)) {
        std::cerr << program << ": cannot write the factor matrix " << failed << '\n';
        return kExitFailed;
    }
    return done;
}

int RunAnalyze(const std::vector<std::string>& args)
{
    LocalAnalysisRunner runner;
    return RunAnalyzeWith(args, runner, "kelmor-batch");
}
