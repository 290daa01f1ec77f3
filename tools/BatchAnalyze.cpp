// kelmor-batch analyze PROJECT.cfg [--report FILE.res] [--details]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "analysis/Combinations.h"
#include "analysis/Reports.h"
#include "dialogs/AnalysisPreconditions.h"
#include "resources/StringTable.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStringNoResults = 91;

struct AnalyzeArguments {
    std::string project;
    std::string report;
    bool details = false;
};

bool ParseArguments(const std::vector<std::string>& args, AnalyzeArguments& parsed)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--details") parsed.details = true;
        else if (args[i] == "--report" && i + 1 < args.size()) parsed.report = args[++i];
        else if (!args[i].starts_with("--") && parsed.project.empty()) parsed.project = args[i];
        else return false;
    }
    return !parsed.project.empty();
}

// One line on the terminal, redrawn a few times a second: combinations done and in all,
// the rate and the time left. Silent when the output is not a terminal.
class ProgressLine {
public:
    explicit ProgressLine(double total)
        : total_(total), shown_(isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)), start_(Clock::now()),
          lastDraw_(start_)
    {
    }

    void update(long long done)
    {
        if (!shown_) return;
        const auto now = Clock::now();
        if (now - lastDraw_ < std::chrono::milliseconds(200)) return;
        lastDraw_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? done / seconds : 0;
        const long long left = rate > 0 && total_ > done ? static_cast<long long>((total_ - done) / rate) : 0;
        std::fprintf(stderr, "\r  %lld / %.0f combinations (%3.0f%%)  %.0f per second  %lld:%02lld left   ", done,
                     total_, total_ > 0 ? 100.0 * done / total_ : 100.0, rate, left / 60, left % 60);
        std::fflush(stderr);
    }

    void finish()
    {
        if (!shown_) return;
        std::fprintf(stderr, "\r%*s\r", 79, "");
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    double total_;
    bool shown_;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

void PrintResults(const DataCommon& data, long long combinations)
{
    std::printf("%d results kept of %lld combinations\n", data.resultCount, combinations);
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

int RunAnalyze(const std::vector<std::string>& args)
{
    AnalyzeArguments parsed;
    if (!ParseArguments(args, parsed)) {
        std::cerr << "usage: kelmor-batch analyze PROJECT.cfg [--report FILE.res] [--details]\n";
        return 2;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return 1;
    DataCommon& data = workspace->data();
    const std::string projectPath = workspace->path(parsed.project);
    if (!workspace->loadProject(projectPath)) return 1;
    if (const int refusal = AnalysisRefusal(data)) {
        data.Message(refusal, "Kelmor", MsgIcon::Warning);
        return 1;
    }

    std::string text;
    if (!data.InitCalc(text)) {
        std::cerr << "ERROR: " << text << '\n';
        return 1;
    }
    ProgressLine progress(CombinationCount(data.factorSet, data.iNumFactor, data.minFactors, data.maxFactors));
    long long combinations = 1;
    for (;; ++combinations) {
        text.clear();
        if (!data.MainCalc(text)) break;
        progress.update(combinations);
    }
    progress.finish();
    data.OutFromCalc();

    PrintResults(data, combinations);
    if (data.resultCount == 0) {
        std::cerr << "Kelmor: " << StringText(kStringNoResults) << '\n';
        return 0;
    }
    const std::string reportPath = parsed.report.empty()
                                       ? (fs::path(projectPath).parent_path() / data.resultFile).string()
                                       : workspace->path(parsed.report);
    return WriteReports(data, reportPath, parsed.details) ? 0 : 1;
}
