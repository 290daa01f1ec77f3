// The permutation test against independent searches side by side, on the shipped sample:
// K permutations through the permutation test on every core, and K searches of random
// permutations of the same activities run by the benchmark itself, one per core on one
// thread each, which keep every core busy all along and lose nothing between searches.
// Last line: "perm eff E", the test's searches per second over the independent ones (1 when
// the test loses nothing between permutations; 0.67 is 1.5 times the time). The machine's
// load average is printed with it: on a loaded machine both sides get fewer cores.
//   bench_permutations [K]

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/FastEngine.h"
#include "analysis/MemoryBudget.h"
#include "analysis/PermutationSearch.h"
#include "analysis/PermutationTest.h"
#include "support/ScriptedUserInterface.h"
#include "workspace/DataCommon.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The first three fields of /proc/loadavg, with a line end.
std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen + "\n";
}

// The sample project in a workspace of its own.
struct Sample {
    explicit Sample(const std::string& settingsDir) : data(ui, settingsDir)
    {
        data.inputDir = KELMOR_SAMPLES;
        data.configPath = std::string(KELMOR_SAMPLES) + "/sample.cfg";
        data.OpenProjectData();
        data.configPath = settingsDir + "/kelmor.cfg";
    }
    ScriptedUserInterface ui;
    DataCommon data;
};

} // namespace

int main(int argc, char** argv)
{
    const int permutations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 999;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    char pattern[] = "/tmp/kelmor-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string dir = pattern;

    Sample sample(dir);
    std::string text;
    if (RunFastAnalysis(sample.data, {.threads = cores}, text) != 1) {
        std::fprintf(stderr, "bench_permutations: %s\n", text.c_str());
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    double processor = ProcessorSeconds();
    if (!RunPermutationTest(sample.data, permutations, 1, cores, text)) {
        std::fprintf(stderr, "bench_permutations: %s\n", text.c_str());
        return 1;
    }
    const double testSeconds = Seconds(start);
    const double testProcessor = ProcessorSeconds() - processor;
    std::printf("permutation test: %d permutations on %d threads in %.2f s, %.2f s of processor time "
                "(%.2f x the processor time over the cores)\n",
                permutations, cores, testSeconds, testProcessor, testSeconds / (testProcessor / cores));

    // The same searches, each on a permutation of its own, started as soon as a core is free.
    std::vector<double> activities;
    for (int i = 0; i < sample.data.family().activeCount; ++i) activities.push_back(sample.data.family().seq[i].activity);
    std::vector<std::vector<double>> orders;
    std::mt19937_64 random(1);
    for (int k = 0; k < permutations; ++k) {
        std::shuffle(activities.begin(), activities.end(), random);
        orders.push_back(activities);
    }
    if (sample.data.InitCalc(text) != 1) {
        std::fprintf(stderr, "bench_permutations: %s\n", text.c_str());
        return 1;
    }
    const std::size_t memory = DefaultMemoryBudget() / static_cast<std::size_t>(cores);
    std::atomic<int> next{0};
    start = std::chrono::steady_clock::now();
    processor = ProcessorSeconds();
    std::vector<std::thread> threads;
    for (int c = 0; c < cores; ++c)
        threads.emplace_back([&] {
            for (int k = next.fetch_add(1); k < permutations; k = next.fetch_add(1))
                PermutationSearch(sample.data, orders[static_cast<std::size_t>(k)], 1, memory).Run();
        });
    for (std::thread& t : threads) t.join();
    const double independentSeconds = Seconds(start);
    sample.data.OutFromCalc();
    std::printf("independent: %d searches, %d at once on one thread each, in %.2f s, %.2f s of processor time\n",
                permutations, cores, independentSeconds, ProcessorSeconds() - processor);
    std::printf("load average %s", LoadAverage().c_str());
    std::printf("perm eff %.3f\n", independentSeconds / testSeconds);
    std::filesystem::remove_all(dir);
    return 0;
}
