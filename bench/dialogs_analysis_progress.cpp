// The cost of the analysis progress dialog: the sample project's run by the analysis
// engine alone and the same run driven by the dialog. The two runs of a round follow each
// other (in turns, engine first or dialog first), and the dialog's cost is the median of
// the rounds' differences, so that what else the machine does weighs on both alike; the
// fastest run of each is shown as well, and the processor time the dialog's own thread
// takes from the workers. A longer run adds a third factor set and N = 3; a run of four
// sets lasts long enough for the dialog to appear and refresh its counters; a run of one
// regression shows the dialog's fixed cost. The sample directory may be given as the
// first argument.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include "analysis/FastEngine.h"
#include "app/QtUserInterface.h"
#include "dialogs/TAnalysDialog.h"
#include "support/AnalysisFamily.h"
#include "workspace/DataCommon.h"

namespace {

// Wall time of a run, and the processor time the program's own thread spent in it.
struct Timing {
    double wall = 0.0;
    double ownThread = 0.0;
};

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class Run>
Timing Measure(Run run)
{
    const auto start = std::chrono::steady_clock::now();
    const double startThread = ThreadSeconds();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadSeconds() - startThread};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void EngineRun(DataCommon& dc)
{
    std::string text;
    RunFastAnalysis(dc, {}, text);
}

void DialogRun(DataCommon& dc)
{
    TAnalysDialog dialog(dc, nullptr);
    dialog.exec();
}

void Compare(const char* title, DataCommon& dc, int rounds)
{
    EngineRun(dc);
    const std::int64_t steps = dc.results().evaluatedCount;
    std::vector<double> engine, dialog, difference, threadDifference;
    for (int i = 0; i < rounds; ++i) {
        Timing alone, driven;
        if (i % 2 == 0) {
            alone = Measure([&] { EngineRun(dc); });
            driven = Measure([&] { DialogRun(dc); });
        } else {
            driven = Measure([&] { DialogRun(dc); });
            alone = Measure([&] { EngineRun(dc); });
        }
        engine.push_back(alone.wall);
        dialog.push_back(driven.wall);
        difference.push_back(driven.wall - alone.wall);
        threadDifference.push_back(driven.ownThread - alone.ownThread);
    }
    if (dc.results().evaluatedCount != steps) std::printf("the dialog's run differs from the engine's\n");
    const double run = Median(engine);
    const auto share = [&](double seconds) { return 100.0 * seconds / run; };
    std::printf("%s, %lld steps: engine %.2f ms\n", title, static_cast<long long>(steps), run * 1e3);
    const double cost = Median(difference);
    std::printf("  dialog's cost %7.3f ms = %+6.2f %% of the run\n", cost * 1e3, share(cost));
    // The fastest runs are the least disturbed by the rest of the machine.
    const double fastestEngine = *std::min_element(engine.begin(), engine.end());
    const double fastestDialog = *std::min_element(dialog.begin(), dialog.end());
    std::printf("  fastest runs: engine %.2f ms, dialog %.2f ms = %+6.2f %%\n", fastestEngine * 1e3,
                fastestDialog * 1e3, 100.0 * (fastestDialog - fastestEngine) / fastestEngine);
    // What the dialog itself takes from the workers: its thread's processor time.
    const double busy = Median(threadDifference);
    std::printf("  dialog's own processor time %7.3f ms = %+6.2f %% of the run\n", busy * 1e3, share(busy));
}


} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::filesystem::path samples = argc > 1 ? argv[1] : KELMOR_SAMPLES;
    QTemporaryDir work;
    const std::filesystem::path dir = work.path().toStdString();
    for (const char* name : {"peptides.nsa", "aaindex.ppt", "sample.cfg"})
        std::filesystem::copy_file(samples / name, dir / name);
    std::filesystem::current_path(dir);

    QtUserInterface ui;
    DataCommon dc(ui);
    dc.configPath = (dir / "sample.cfg").string();
    dc.OpenProjectData();
    if (dc.CompactFactorSets() < 2) {
        std::printf("the sample project did not load from %s\n", samples.c_str());
        return 1;
    }
    Compare("sample project", dc, 41);

    FactorSetsPart sets = dc.factorSets();
    sets[2] = AnalysisSet({{2}, {11}, 1, 3, 3});
    dc.PutFactorSets(sets);
    SettingsPart settings = dc.settings();
    settings.maxFactors = 3;
    dc.PutSettings(settings);
    dc.CompactFactorSets();
    Compare("third set, N up to 3", dc, 11);

    // Long enough for the dialog to appear and refresh its counters many times.
    sets = dc.factorSets();
    sets[2] = AnalysisSet({{0, 2, 3}, {0, 1, 4, 11}, 1, 2, 3});
    sets[3] = AnalysisSet({{1, 4}, {2, 5, 7, 8, 9, 10, 12, 13}, 0, 1, 3});
    dc.PutFactorSets(sets);
    dc.CompactFactorSets();
    Compare("four sets, N up to 3", dc, 9);

    dc.DelFactor();
    const int whole = dc.sites().list[0].end - dc.sites().list[0].begin;
    sets = dc.factorSets();
    sets[0] = AnalysisSet({{0}, {0}, 0, whole, whole});
    dc.PutFactorSets(sets);
    settings = dc.settings();
    settings.minFactors = settings.maxFactors = 1;
    dc.PutSettings(settings);
    dc.CompactFactorSets();
    Compare("a single regression", dc, 41);
    dc.SetFamilyChanged(0);
    return 0;
}
