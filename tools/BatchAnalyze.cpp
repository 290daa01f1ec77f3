// kelmor-batch analyze PROJECT.cfg [options]: see the usage in BatchMain.cpp.
// --details also writes REPORT-N.csv, the factor matrix of kept result N, beside the report.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>
#include <tuple>
#include <vector>

#include "analysis/Coefficients.h"
#include "analysis/Combinations.h"
#include "analysis/FastEngine.h"
#include "analysis/PermutationTest.h"
#include "analysis/NestedValidation.h"
#include "analysis/Provenance.h"
#include "analysis/Reports.h"
#include "analysis/ResultsCsv.h"
#include "analysis/StatisticTexts.h"
#include "analysis/AnalysisPreconditions.h"
#include "formats/ActivityTable.h"
#include "results/ResultCsvFiles.h"
#include "results/RunTexts.h"
#include "resources/StringTable.h"
#include "tools/AnalyzeCommand.h"
#include "tools/AnalyzeOptions.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"
#include "tools/ProgressLine.h"
#include "tools/RunJson.h"
#include "workspace/OutputFile.h"

namespace fs = std::filesystem;

const char* const kAnalyzeSynopsis =
    "analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N] [--memory MB]\n"
    "          [--table FILE.csv] [--coefficients FILE.csv] [--json FILE.json]\n"
    "          [--permutations K [--null FILE.csv]] [--cross-validate K] [--seed S]\n"
    "          [--set SECTION.Key=value]... [--quiet] [--activities FILE]";

const char* const kAnalyzeDescription =
    "run the project's analysis on N threads (by default, and at most, one per core\n"
    "this process may run on) within MB megabytes of memory (by default half the\n"
    "memory available), print the kept results and append the table report\n"
    "(and with --details a report of each result, and FILE-N.csv with the factor\n"
    "matrix of result N, removing those of an earlier run with more results) to\n"
    "FILE.res, by default the family's name with .res beside\n"
    "the project; every report opens with the program's version, the date, the\n"
    "command line and the SHA-256 of the family, property and structure files;\n"
    "--table writes the kept results with their statistics as CSV; --coefficients\n"
    "writes every coefficient of every kept result with its standard error, t,\n"
    "p-value, 95% interval, standardized value and VIF as CSV; --json writes the\n"
    "run (counts, provenance, the kept results with every statistic) as JSON; one of\n"
    "--report, --table and --json may be - for standard output, which then holds\n"
    "nothing else; every output is tried before the run, and a symlink, device or\n"
    "FIFO is written into, never replaced; --permutations tests the results\n"
    "against K random permutations of the activities (seed 1 unless given), and\n"
    "--null writes each permutation's best log10 p as CSV; --cross-validate deals\n"
    "the active proteins into K folds by the seed (K = their number leaves one out),\n"
    "reruns the whole search without each fold, predicts the fold by that search's\n"
    "best fit and prints the Q\u00b2 of the predictions, a measure of the search itself\n"
    "that its choice among many fits does not inflate; --set\n"
    "changes a setting of the project for this run only (as COMMON.MaxFactor=3; the\n"
    "file stays as it is, the reports' command line records it); --quiet prints\n"
    "neither progress nor results, only errors; --activities takes the activities\n"
    "(and groups) from a CSV or TSV table as convert does. Progress goes to standard\n"
    "error: a line redrawn on a terminal, else a line every few seconds; a run cut\n"
    "short writes what it found, marked partial, and fails";

namespace {

// Numbers of messages in the string table, looked up through StringText: the first for a run that
// kept nothing, the second for a run that ended incomplete.
constexpr int kStringNoResults = 91;
constexpr int kStringMemoryError = 112;
// How often the run is looked at; the progress is shown less often.
constexpr std::chrono::milliseconds kPoll{20};

// Where the factors of a row of the screen table begin.
constexpr int kFactorsIndent = 54;
// Begins an equivalent fit in the factors column.
constexpr const char* kEquivalentMark = "= ";

// A row's factors from the factors column on, one a line, the first after `mark` and the
// others under it.
void PrintFactors(const DataCommon& data, const ResultRecord& result, const std::string& mark)
{
    // lastFactor is the index of the last used slot, not a count, so the loop includes it. An
    // unmarked first factor gets no indent because PrintResults has already brought the line to
    // the factors column; a marked one starts a line of its own. Later factors get blanks as wide
    // as the mark, so they line up under the first.
    for (int j = 0; j <= result.lastFactor; ++j) {
        if (j > 0 || !mark.empty()) std::printf("%*s", kFactorsIndent, "");
        const std::string lead = j == 0 ? mark : std::string(mark.size(), ' ');
        std::printf("%s%s\n", lead.c_str(), data.FactorDescription(result.slot[j]).c_str());
    }
}

void PrintResults(DataCommon& data, std::uint64_t combinations)
{
    // The counts and the run's note come out even when nothing was kept; the table heading does
    // not.
    std::printf("%d results kept of %llu combinations\n", data.results().count,
                static_cast<unsigned long long>(combinations));
    if (!data.results().runNote.empty()) std::printf("%s\n", data.results().runNote.c_str());
    if (data.results().count == 0) return;
    std::printf("   N     Fisher      P    p-value   adj R\u00b2       Q\u00b2   Factors\n");
    for (int r = 0; r < data.results().count; ++r) {
        ResultStatistics s;
        // A result whose statistics cannot be had ends the table there, without its own row or
        // those after it.
        if (!StatisticsOfResult(data, r, s)) break;
        const ResultRecord& result = data.results().records[r];
        // The widths and gaps must add up to kFactorsIndent: 1+3+1 for the number, 10+2 for
        // Fisher, 5+2, 9+2, 7+2 and 7+3 make 54. Change one here and the heading and
        // kFactorsIndent have to follow, or the later factors no longer stand under the first.
        std::printf(" %3d %s  %5.3f  %9s  %7.3f  %7.3f   ", r + 1, FisherText(result.fisher, 10, 3).c_str(),
                    result.confidence, PValueText(s.logP).c_str(), s.adjustedR2, s.q2);
        PrintFactors(data, result, "");
        // The same fit under other factors, merged into the row: each marked "= ", below it.
        for (const ResultRecord& other : data.results().equivalentFits[static_cast<std::size_t>(r)])
            PrintFactors(data, other, kEquivalentMark);
    }
}

void Fail(const char* program, const std::string& text)
{
    // Messages go to standard error so that they cannot mix with an output sent to standard
    // output.
    std::cerr << program << ": error: " << text << '\n';
}

// An empty path means that the output was not asked for, and both CheckOutputs and the writing
// steps skip it. The report is the exception: OutputsOf gives it a default, so it is treated as
// wanted in each run.
struct AnalyzeOutputs {
    std::string table; // empty for none, as the JSON
    std::string json;
    std::string coefficients;
    std::string nullDistribution;
    std::string report; // the report, beside the project unless named
};

// The outputs as paths, names taken from where the command was started.
AnalyzeOutputs OutputsOf(const AnalyzeOptions& parsed, BatchWorkspace& workspace, const std::string& projectPath)
{
    AnalyzeOutputs outputs;
    if (!parsed.table.empty()) outputs.table = workspace.outputPath(parsed.table);
    if (!parsed.json.empty()) outputs.json = workspace.outputPath(parsed.json);
    if (!parsed.coefficients.empty()) outputs.coefficients = workspace.outputPath(parsed.coefficients);
    if (!parsed.nullDistribution.empty()) outputs.nullDistribution = workspace.outputPath(parsed.nullDistribution);
    // The default name comes from the loaded data, so this has to follow LoadForAnalysis. After a
    // failed load the paths are still built, but CheckOutputs is not called with them.
    outputs.report = parsed.report.empty()
                         ? (fs::path(projectPath).parent_path() / workspace.data().resultFile).string()
                         : workspace.outputPath(parsed.report);
    return outputs;
}

// Every file the run will write, tried before the run starts, so that a wrong name costs
// a second and not the whole run. False after a message naming the first one refused.
bool CheckOutputs(const AnalyzeOutputs& outputs, bool details, const char* program)
{
    // Each entry pairs the name used in the message with the path and the way it will be written.
    // The report is tried for appending, since earlier reports in it are kept; the others are
    // tried for replacing.
    std::vector<std::tuple<const char*, std::string, OutputMode>> wanted;
    if (!outputs.table.empty()) wanted.emplace_back("the table", outputs.table, OutputMode::Replace);
    if (!outputs.json.empty()) wanted.emplace_back("the JSON", outputs.json, OutputMode::Replace);
    if (!outputs.coefficients.empty()) wanted.emplace_back("the coefficients", outputs.coefficients, OutputMode::Replace);
    if (!outputs.nullDistribution.empty())
        wanted.emplace_back("the permutations' best p-values", outputs.nullDistribution, OutputMode::Replace);
    wanted.emplace_back("the report", outputs.report, OutputMode::Append);
    // How many results will be kept is unknown before the run, so the matrix of result 1 stands
    // for them all.
    if (details) wanted.emplace_back("the factor matrix", ResultMatrixPath(outputs.report, 1), OutputMode::Replace);
    for (const auto& [what, path, mode] : wanted) {
        std::string why;
        if (!CheckOutputPath(path, mode, &why)) {
            Fail(program, std::string("cannot write ") + what + " " + path + ": " + why);
            return false;
        }
    }
    return true;
}

} // namespace

FastEngineOptions EngineOptions(const AnalyzeOptions& options)
{
    // Shifting by 20 turns MiB into bytes: 512 becomes 536870912. A memoryMb of 0 stays 0, the
    // value for no budget given.
    return {.threads = options.threads, .memoryLimit = options.memoryMb << 20};
}

// Starts the engine, polls it every 20 ms from this thread to move the progress line, then
// collects its counts. False is returned only when the engine does not start. A run that ends
// incomplete returns true after its message, so that RunAnalyzeWith goes on to print and write
// what was found; the run note set here is what makes it fail in the end.
bool LocalAnalysisRunner::Run(DataCommon& data, const AnalyzeOptions& options, std::uint64_t& combinations)
{
    FastEngine engine(data, EngineOptions(options));
    std::string text;
    if (!engine.Start(text)) {
        Fail("kelmor-batch", text);
        return false;
    }
    ProgressLine progress(CombinationCount(data.factorSets(), data.iNumFactor, data.settings().minFactors, data.settings().maxFactors),
                          "combinations", ProgressLine::StyleFor(options.quiet));
    while (!engine.Finished()) {
        std::this_thread::sleep_for(kPoll);
        progress.update(static_cast<long long>(engine.Progress().calculated));
    }
    progress.finish();
    // Finish comes after the polling loop and before the counts are read, which then serve both
    // the caller's total and the run note.
    engine.Finish();
    const FastEngineCounts counts = engine.Counts();
    combinations = counts.combinations;
    // Only memory running out ends a run that nobody cancels: what was found is written,
    // marked partial, and the command fails.
    data.SetRunNote(IncompleteRunNote(counts.complete, false, counts.combinations, static_cast<double>(engine.Total())));
    if (!counts.complete) Fail("kelmor-batch", StringText(kStringMemoryError));
    return true;
}

// The guard against chance on this process's threads.
bool LocalAnalysisRunner::Permute(DataCommon& data, const AnalyzeOptions& options)
{
    // Returning before the progress line is made keeps an empty table from showing a test that
    // never ran.
    if (data.results().count == 0) return true;
    ProgressLine progress(options.permutations, "permutations", ProgressLine::StyleFor(options.quiet));
    std::string text;
    // The outcome is left in the results' permutationTest, from which the line below and later the
    // --null file are made. The callback ignores its second argument because the progress line was
    // given its total when it was made.
    const bool done = RunPermutationTest(data, options.permutations, options.seed, options.threads, text,
                                         [&progress](int finished, int) { progress.update(finished); });
    // The progress line is closed before either outcome is reported, so that the text does not
    // land on a line still being redrawn.
    progress.finish();
    if (!done) {
        Fail("kelmor-batch", text);
        return false;
    }
    if (options.PrintsResults()) std::printf("%s\n", PermutationText(data.results().permutationTest).c_str());
    return true;
}

// The cross-validation of the whole search on this process's threads.
bool LocalAnalysisRunner::CrossValidate(DataCommon& data, const AnalyzeOptions& options)
{
    // The progress total counts the full search once per fold: with 1000 combinations and 5 folds
    // the line runs to 5000. Unlike Permute, this goes ahead even when the run kept no results,
    // since each fold is searched anew.
    const double perFold = CombinationCount(data.factorSets(), data.iNumFactor, data.settings().minFactors, data.settings().maxFactors);
    ProgressLine progress(perFold * options.crossValidate, "combinations of the folds",
                          ProgressLine::StyleFor(options.quiet));
    std::string text;
    const bool done = RunNestedValidation(data, options.crossValidate, options.seed, options.threads, text,
                                          [&progress](std::uint64_t calculated, std::uint64_t) {
                                              progress.update(static_cast<long long>(calculated));
                                          });
    progress.finish();
    if (!done) {
        Fail("kelmor-batch", text);
        return false;
    }
    if (options.PrintsResults()) std::printf("%s\n", NestedValidationText(data.results().nestedValidation).c_str());
    return true;
}

bool LoadForAnalysis(BatchWorkspace& workspace, const AnalyzeOptions& options)
{
    DataCommon& data = workspace.data();
    // The order matters: the project with its changed settings comes first, the activity table
    // then goes into that loaded data, and the check comes last so that it judges what will really
    // be analysed.
    if (!workspace.loadProject(workspace.path(options.project), options.settings)) return false;
    if (!options.activities.empty() && !ImportActivityTable(data, workspace.path(options.activities))) return false;
    // Zero means that nothing stands in the way; another value is the number of the message to
    // show.
    if (const int refusal = AnalysisRefusal(data)) {
        data.Message(refusal, "Kelmor", MsgIcon::Warning);
        return false;
    }
    return true;
}

// Parses, loads, tries the outputs, runs, prints, tests and then writes, in that order. With
// several processes each goes through the same steps up to the tests, and those whose runner does
// not write leave before the files. A failure returns at once, except for an incomplete run, which
// is carried to the end in `done`.
int RunAnalyzeWith(const std::vector<std::string>& args, AnalysisRunner& runner, const char* program)
{
    AnalyzeOptions parsed;
    std::string error;
    if (!ParseAnalyzeOptions(args, parsed, error)) {
        Fail(program, error);
        return kExitUsage;
    }
    // Resolved before the runner sees the options: from here on `threads` is a real count of at
    // least 1, as AnalysisRunner::Run expects.
    parsed.threads = ThreadsToUse(parsed.threads);
    auto workspace = BatchWorkspace::Create(true, program);
    // The comma calls Loaded(false) for its effect and drops its result, so the runner hears of
    // the failure even though this process leaves at once.
    if (!workspace) return runner.Loaded(false), kExitFailed;
    DataCommon& data = workspace->data();
    const std::string projectPath = workspace->path(parsed.project);
    bool loaded = LoadForAnalysis(*workspace, parsed);
    const AnalyzeOutputs outputs = OutputsOf(parsed, *workspace, projectPath);
    // Only a writing process tries the outputs, and a refusal counts as a failed load. Because it
    // passes through Loaded, the runner decides from it whether this process goes on.
    if (loaded && runner.Writes()) loaded = CheckOutputs(outputs, parsed.details, program);
    if (!runner.Loaded(loaded)) return kExitFailed;

    std::uint64_t combinations = 0;
    // Cleared first, because a note found after Run is taken as the sign of an incomplete run.
    data.SetRunNote({});
    if (!runner.Run(data, parsed, combinations)) return kExitFailed;
    const int done = data.results().runNote.empty() ? kExitDone : kExitFailed;
    // Printed before the tests, so the kept results appear ahead of the permutation and
    // cross-validation lines; a partial run's results are printed too.
    if (runner.Writes() && parsed.PrintsResults()) PrintResults(data, combinations);
    // Both tests are skipped after an incomplete run, whose table may lack combinations that the
    // tests would search.
    if (done == kExitDone && parsed.permutations > 0 && !runner.Permute(data, parsed)) return kExitFailed;
    if (done == kExitDone && parsed.crossValidate > 0 && !runner.CrossValidate(data, parsed)) return kExitFailed;
    // Processes that do not write still had to take part in the run and the tests, so they leave
    // here and no earlier.
    if (!runner.Writes()) return done;

    // The command line is rebuilt from the arguments as given, not from `parsed`, so the JSON and
    // the reports record what was typed, including each --set.
    std::vector<std::string> call = {program, "analyze"};
    call.insert(call.end(), args.begin(), args.end());
    const std::string callLine = QuotedCommandLine(call);
    std::string why;
    // The files are written one after another, and the first that fails ends the command; those
    // already written stay.
    if (!outputs.table.empty() && !WriteResultsCsv(data, outputs.table, &why)) {
        Fail(program, "cannot write the table " + outputs.table + ": " + why);
        return kExitFailed;
    }
    if (!outputs.json.empty()) {
        // `combinations` is what the run calculated and `total` what a full search holds, so a
        // partial run shows the difference, with `complete` false.
        const RunJsonFacts facts{.program = program,
                                 .call = callLine,
                                 .settings = parsed.settings,
                                 .inputs = workspace->inputs(),
                                 .combinations = combinations,
                                 .total = CombinationCount(data.factorSets(), data.iNumFactor, data.settings().minFactors,
                                                           data.settings().maxFactors),
                                 .complete = data.results().runNote.empty(),
                                 .permutations = parsed.permutations,
                                 .seed = parsed.seed,
                                 .now = LocalTimeNow()};
        if (!WriteOutputFile(outputs.json, RunJson(data, facts), &why)) {
            Fail(program, "cannot write the JSON " + outputs.json + ": " + why);
            return kExitFailed;
        }
    }
    if (!outputs.coefficients.empty() && !WriteCoefficientsCsv(data, outputs.coefficients, &why)) {
        Fail(program, "cannot write the coefficients " + outputs.coefficients + ": " + why);
        return kExitFailed;
    }
    if (!outputs.nullDistribution.empty() &&
        !WriteOutputFile(outputs.nullDistribution, NullDistributionCsv(data.results().permutationTest), &why)) {
        Fail(program, "cannot write the permutations' best p-values " + outputs.nullDistribution + ": " + why);
        return kExitFailed;
    }
    // An empty table is not a failure: the files above are already written, no report is appended,
    // and the status is that of the run.
    if (data.results().count == 0) {
        if (!parsed.quiet) std::cerr << program << ": " << StringText(kStringNoResults) << '\n';
        return done;
    }
    if (!workspace->appendReports(outputs.report, parsed.details, callLine)) return kExitFailed;
    std::string failed;
    // Written after the report, whose path gives the matrices their names. `failed` brings back
    // the file that could not be written.
    if (parsed.details && !WriteResultMatrices(data, outputs.report, failed, why)) {
        Fail(program, "cannot write the factor matrix " + failed + ": " + why);
        return kExitFailed;
    }
    // Still kExitFailed for an incomplete run, even though all its outputs were written.
    return done;
}

int RunAnalyze(const std::vector<std::string>& args)
{
    // The name passed on is the same one that LocalAnalysisRunner puts in its own messages; the
    // two have to change together.
    LocalAnalysisRunner runner;
    return RunAnalyzeWith(args, runner, "kelmor-batch");
}
