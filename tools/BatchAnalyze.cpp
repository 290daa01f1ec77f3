// kelmor-batch analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N] [--table FILE.csv]
//                      [--permutations K [--seed S]]
// --details also writes REPORT-N.csv, the factor matrix of kept result N, beside the report.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>
#include <tuple>
#include <vector>

#include "analysis/Combinations.h"
#include "analysis/FastEngine.h"
#include "analysis/PermutationTest.h"
#include "analysis/Provenance.h"
#include "analysis/Reports.h"
#include "analysis/ResultsCsv.h"
#include "analysis/StatisticTexts.h"
#include "analysis/AnalysisPreconditions.h"
#include "results/ResultCsvFiles.h"
#include "resources/StringTable.h"
#include "tools/AnalyzeCommand.h"
#include "tools/AnalyzeOptions.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"
#include "tools/ProgressLine.h"
#include "workspace/OutputFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStringNoResults = 91;
constexpr int kStringMemoryError = 112;
// How often the run is looked at; the progress line is redrawn less often.
constexpr std::chrono::milliseconds kPoll{20};

void PrintResults(const DataCommon& data, std::uint64_t combinations)
{
    std::printf("%d results kept of %llu combinations\n", data.resultCount,
                static_cast<unsigned long long>(combinations));
    if (data.resultCount == 0) return;
    std::printf("   N     Fisher      P   Factors\n");
    for (int r = 0; r < data.resultCount; ++r) {
        const ResultRecord& result = data.results[r];
        std::printf(" %3d %10.3f  %5.3f   ", r + 1, result.fisher, result.confidence);
        for (int j = 0; j <= result.lastFactor; ++j) {
            if (j > 0) std::printf("%25s", "");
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
    if (!counts.complete) {
        // Only memory running out ends a run that nobody cancels.
        std::cerr << "ERROR: " << StringText(kStringMemoryError) << '\n';
        return false;
    }
    combinations = counts.combinations;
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
    if (!done) std::cerr << "ERROR: " << text << '\n';
    return done;
}

namespace {

struct AnalyzeOutputs {
    std::string table;  // empty for none
    std::string report; // the report, beside the project unless named
};

// The outputs as paths, names taken from where the command was started.
AnalyzeOutputs OutputsOf(const AnalyzeOptions& parsed, BatchWorkspace& workspace, const std::string& projectPath)
{
    AnalyzeOutputs outputs;
    if (!parsed.table.empty()) outputs.table = workspace.outputPath(parsed.table);
    outputs.report = parsed.report.empty()
                         ? (fs::path(projectPath).parent_path() / workspace.data().resultFile).string()
                         : workspace.outputPath(parsed.report);
    return outputs;
}

// Every file the run will write, tried before the run starts, so that a wrong name costs
// a second and not the whole run. False after a message naming the first one refused.
bool CheckOutputs(const AnalyzeOutputs& outputs, bool details, const char* program)
{
    std::vector<std::tuple<const char*, std::string, OutputMode>> wanted;
    if (!outputs.table.empty()) wanted.emplace_back("the table", outputs.table, OutputMode::Replace);
    wanted.emplace_back("the report", outputs.report, OutputMode::Append);
    if (details) wanted.emplace_back("the factor matrix", ResultMatrixPath(outputs.report, 1), OutputMode::Replace);
    for (const auto& [what, path, mode] : wanted) {
        std::string why;
        if (!CheckOutputPath(path, mode, &why)) {
            std::cerr << program << ": cannot write " << what << ' ' << path << ": " << why << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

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
    const AnalyzeOutputs outputs = OutputsOf(parsed, *workspace, projectPath);
    if (loaded && runner.Writes()) loaded = CheckOutputs(outputs, parsed.details, program);
    if (!runner.Loaded(loaded)) return kExitFailed;

    // An output on standard output takes the place of the listing.
    const bool listing = runner.Writes() && !parsed.WritesStandardOutput();
    std::uint64_t combinations = 0;
    if (!runner.Run(data, parsed.threads, combinations)) return kExitFailed;
    if (listing) PrintResults(data, combinations);
    if (parsed.permutations > 0 && !runner.Permute(data, parsed)) return kExitFailed;
    if (listing && parsed.permutations > 0 && data.resultCount > 0)
        std::printf("%s\n", PermutationText(data.permutationTest).c_str());
    if (!runner.Writes()) return kExitDone;
    std::string why;
    if (!outputs.table.empty() && !WriteResultsCsv(data, outputs.table, &why)) {
        std::cerr << program << ": cannot write the table " << outputs.table << ": " << why << '\n';
        return kExitFailed;
    }
    if (data.resultCount == 0) {
        std::cerr << "Kelmor: " << StringText(kStringNoResults) << '\n';
        return kExitDone;
    }
    std::vector<std::string> call = {program, "analyze"};
    call.insert(call.end(), args.begin(), args.end());
    if (!workspace->appendReports(outputs.report, parsed.details, QuotedCommandLine(call))) return kExitFailed;
    std::string failed;
    if (parsed.details && !WriteResultMatrices(data, outputs.report, failed, why)) {
        std::cerr << program << ": cannot write the factor matrix " << failed << ": " << why << '\n';
        return kExitFailed;
    }
    return kExitDone;
}

int RunAnalyze(const std::vector<std::string>& args)
{
    LocalAnalysisRunner runner;
    return RunAnalyzeWith(args, runner, "kelmor-batch");
}
