// kelmor-batch analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N] [--table FILE.csv]
//                      [--permutations K [--seed S]]

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <thread>

#include "analysis/Combinations.h"
#include "analysis/FastEngine.h"
#include "analysis/PermutationTest.h"
#include "analysis/Reports.h"
#include "analysis/ResultsCsv.h"
#include "analysis/StatisticTexts.h"
#include "dialogs/AnalysisPreconditions.h"
#include "resources/StringTable.h"
#include "tools/AnalyzeCommand.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"
#include "tools/ProgressLine.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStringNoResults = 91;
constexpr int kStringMemoryError = 112;
// More threads than this only divide the engine's memory among idle workers.
constexpr int kMostThreads = 1024;
constexpr int kMostPermutations = 100000;
// How often the run is looked at; the progress line is redrawn less often.
constexpr std::chrono::milliseconds kPoll{20};

// A whole number from `least` to `most`, and nothing else.
template <typename Number>
bool ParseWhole(const std::string& text, Number least, Number most, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end && value >= least && value <= most;
}

// The value after an option, or false with the reason in `error`.
template <typename Number>
bool ParseOption(const std::vector<std::string>& args, std::size_t& i, Number least, Number most, Number& value,
                 std::string& error)
{
    const std::string option = args[i];
    const std::string text = i + 1 < args.size() ? args[++i] : "";
    if (ParseWhole(text, least, most, value)) return true;
    error = option + " takes a whole number from " + std::to_string(least) + " to " + std::to_string(most)
            + (text.empty() ? "" : ", not '" + text + "'");
    return false;
}

// False with a reason in `error`, or with `error` empty when the usage is what is wrong.
bool ParseArguments(const std::vector<std::string>& args, AnalyzeArguments& parsed, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--details") {
            parsed.details = true;
        } else if (args[i] == "--report" && i + 1 < args.size()) {
            parsed.report = args[++i];
        } else if (args[i] == "--table" && i + 1 < args.size()) {
            parsed.table = args[++i];
        } else if (args[i] == "--threads") {
            if (!ParseOption(args, i, 1, kMostThreads, parsed.threads, error)) return false;
        } else if (args[i] == "--permutations") {
            if (!ParseOption(args, i, 1, kMostPermutations, parsed.permutations, error)) return false;
        } else if (args[i] == "--seed") {
            if (!ParseOption(args, i, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), parsed.seed, error))
                return false;
        } else if (!args[i].starts_with("--") && parsed.project.empty()) {
            parsed.project = args[i];
        } else {
            return false;
        }
    }
    return !parsed.project.empty();
}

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

bool WriteReports(DataCommon& data, const std::string& reportPath, bool details)
{
    const std::tm now = LocalTimeNow();
    TableReportOptions table;
    std::string text = data.TableReport(reportPath, table, now);
    if (details) {
        OneResultReportOptions one;
        for (int r = 0; r < data.resultCount; ++r) {
            data.Prepare1Res(r);
            text += data.OneResultReport(reportPath, one, now);
        }
    }
    if (!AppendReport(reportPath, text)) {
        std::cerr << "kelmor-batch: cannot write the report " << reportPath << '\n';
        return false;
    }
    return true;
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

namespace {

// The guard against chance, with a progress line on a terminal.
bool RunPermutations(DataCommon& data, const AnalyzeArguments& parsed)
{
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

} // namespace

int RunAnalyzeWith(const std::vector<std::string>& args, AnalysisRunner& runner, const char* program)
{
    AnalyzeArguments parsed;
    std::string error;
    if (!ParseArguments(args, parsed, error)) {
        if (!error.empty()) std::cerr << program << ": " << error << '\n';
        std::cerr << "usage: " << program << " analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N]"
                     " [--table FILE.csv] [--permutations K [--seed S]]\n";
        return 2;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return runner.Loaded(false), 1;
    DataCommon& data = workspace->data();
    const std::string projectPath = workspace->path(parsed.project);
    bool loaded = workspace->loadProject(projectPath);
    if (loaded) {
        if (const int refusal = AnalysisRefusal(data)) {
            data.Message(refusal, "Kelmor", MsgIcon::Warning);
            loaded = false;
        }
    }
    if (!runner.Loaded(loaded)) return 1;

    std::uint64_t combinations = 0;
    if (!runner.Run(data, parsed.threads, combinations)) return 1;
    if (!runner.Writes()) return 0;
    PrintResults(data, combinations);
    if (parsed.permutations > 0 && data.resultCount > 0 && !RunPermutations(data, parsed)) return 1;
    if (!parsed.table.empty()) {
        const std::string tablePath = workspace->path(parsed.table);
        std::string why;
        if (!WriteResultsCsv(data, tablePath, &why)) {
            std::cerr << "kelmor-batch: cannot write the table " << tablePath << ": " << why << '\n';
            return 1;
        }
    }
    if (data.resultCount == 0) {
        std::cerr << "Kelmor: " << StringText(kStringNoResults) << '\n';
        return 0;
    }
    const std::string reportPath = parsed.report.empty()
                                       ? (fs::path(projectPath).parent_path() / data.resultFile).string()
                                       : workspace->path(parsed.report);
    return WriteReports(data, reportPath, parsed.details) ? 0 : 1;
}

int RunAnalyze(const std::vector<std::string>& args)
{
    LocalAnalysisRunner runner;
    return RunAnalyzeWith(args, runner, "kelmor-batch");
}
