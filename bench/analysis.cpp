// Speed of the analysis run: the step-by-step run, the parallel engine on one thread and
// on every core, and a numpy peer (batched least squares over the same factor columns and
// combinations), on generated families of 20, 149 and 10,000 proteins with two and three
// factor sets, one of them with rows missing. Prints combinations per second, the cost of one
// combination and peak memory of each (the fast engine's rate once its columns and blocks are
// built). Then the cost of one combination on one thread once the columns and Gram blocks
// are built, with and without the blocks, at 3, 6 and 8 factors and at several numbers of
// proteins; the efficiency of every core against one thread on the same first combinations
// of a long run, beside eight independent one-thread runs of them at once (the machine's own
// ceiling); and a short run on one and on every core. Last
// the line "b/a X c/a Y c/d Z cores N ns3 A ns6 B ns8 C eff8 E" (geometric means over the
// first workloads; nanoseconds per combination at 149 proteins with the blocks; efficiency
// at 8 threads). Long runs are measured on their first seconds; the cost per combination
// with blocks and the efficiency take the fastest of their turns. Then what real families
// cost: rows missing at 1, 10 and 30 % of the residues at 149, 1,000 and 10,000 proteins
// against the same family without gaps, eight factors from sets of equal size, and a table
// of 10,000 results against one of 49 over the same 10^9 combinations; the line "gap G bal8 B maxres M" ends the output (the
// worst ratio of gapped to gap-free cost, ns per combination at eight factors, the ratio of
// the two tables). Before it, the shipped sample peptides with three factor sets (about
// 3.2·10^7 three-factor combinations, the configuration of bench_mpi) run to their end on
// one thread: processor time of the whole run and of its worker.
//   bench_analysis [engine | threads | real | sample | PROTEINS]: "engine" leaves out the step-by-step
//   run and the peer; "threads" measures only the efficiency on every core; "real" only
//   what real families cost ("real PROTEINS" only the gapped families of that many
//   proteins, "real bal8" only the eight factors, "real maxres" only the two tables); "sample" only the sample's three sets; a number (149, 1000, 10000) prints only the cost per combination at that
//   many proteins.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/FactorColumns.h"
#include "analysis/FastEngine.h"
#include "analysis/MemoryBudget.h"
#include "support/RandomAnalysisProject.h"
#include "support/ScriptedUserInterface.h"
#include "workspace/DataCommon.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStepByStepSeconds = 1.5;
constexpr double kOneThreadSeconds = 2.5;
constexpr double kAllThreadsSeconds = 8.0;
constexpr double kPeerSeconds = 2.5;
constexpr double kPerCombinationSeconds = 2.0;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time of the whole process, every thread, in seconds.
double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

// Starts a new peak of the resident set size, from what is in use now.
void ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMb() { return StatusKb("VmHWM") / 1024.0; }

struct Workload {
    const char* name;
    RandomProject project;
};

struct Measure {
    double rate = 0;   // combinations per second
    double peakMb = 0; // peak resident set size of the process while measuring
    std::string note;
};

Measure StepByStep(DataCommon& dc)
{
    ResetPeak();
    std::string text;
    const auto start = Clock::now();
    dc.InitCalc(text);
    std::int64_t steps = 1;
    while (dc.MainCalc(text) == 1) {
        text.clear();
        ++steps;
        if ((steps & 255) == 0 && Seconds(start) > kStepByStepSeconds) break;
    }
    const double elapsed = Seconds(start);
    dc.OutFromCalc();
    return {steps / elapsed, PeakMb(), ""};
}

// Cancels the run and waits for its workers: the seconds from `start` to when they are done,
// before the run's memory is given back.
double Ended(FastEngine& engine, Clock::time_point start)
{
    engine.Cancel();
    while (!engine.Finished()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const double ended = Seconds(start);
    engine.Finish();
    return ended;
}

Measure Fast(DataCommon& dc, int threads, double seconds)
{
    ResetPeak();
    FastEngine engine(dc, {threads, FastEngineOptions{}.memoryLimit});
    std::string text;
    const auto start = Clock::now();
    if (engine.Start(text) != 1) return {0, PeakMb(), "did not start: " + text};
    // Measured once the columns and blocks are built: the building (listing the factors
    // when the run starts, then the columns and blocks) is shown apart.
    const double listing = Seconds(start);
    while (!engine.Finished() && (engine.Counts().storeSeconds == 0 || Seconds(start) < seconds + listing + engine.Counts().storeSeconds))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double ended = Ended(engine, start);
    FastEngineCounts counts = engine.Counts();
    counts.storeSeconds += listing;
    const double elapsed = ended - counts.storeSeconds;
    char note[200];
    std::snprintf(note, sizeof note, "engine %.1f MB of %zu MB, built in %.2f s, %llu fits by the regression routine",
                  counts.memoryBytes / 1048576.0, DefaultMemoryBudget() >> 20, counts.storeSeconds,
                  static_cast<unsigned long long>(counts.referenceFits));
    return {counts.combinations / elapsed, PeakMb(), note};
}

struct Sweep {
    double nanoseconds = 0; // per combination, after the columns and blocks are built
    double laterNanoseconds = 0; // per combination over the later half of that time
    double processorNanoseconds = 0; // processor time of all threads per combination, building included
    double workerNanoseconds = 0;    // processor time of the workers per combination
    double combinations = 0;
    double storeSeconds = 0;
    int blocks = 0;
    double referenceFits = 0;
};

// Hands out the first `limit` combinations of the visiting order, once: runs compared on
// them do the same work, whatever parts of the order cost more than others.
std::function<bool(std::uint64_t&, std::uint64_t&)> FirstCombinations(std::uint64_t limit)
{
    return [limit, given = false](std::uint64_t& begin, std::uint64_t& end) mutable {
        if (given) return false;
        given = true;
        begin = 0;
        end = limit;
        return true;
    };
}

// One run on `threads` threads for at most `seconds`, timed from the end of the building;
// with `limit`, of only the first `limit` combinations.
Sweep Timed(DataCommon& dc, int threads, bool blocks, double seconds, std::uint64_t limit = 0)
{
    FastEngineOptions options;
    options.threads = threads;
    options.gramBlocks = blocks;
    if (limit > 0) options.ranges = FirstCombinations(limit);
    FastEngine engine(dc, options);
    std::string text;
    const auto start = Clock::now();
    const double processorStart = ProcessorSeconds();
    if (engine.Start(text) != 1) return {};
    // The building is the listing of the factors as the run starts, then the columns and
    // blocks, whose time is written once they are built. The count is read as the run
    // goes, for its rate once the table is full and new entries are rare.
    const double listing = Seconds(start);
    std::vector<std::pair<double, double>> marks; // seconds from the start, combinations
    while (!engine.Finished() && (engine.Counts().storeSeconds == 0 || Seconds(start) < seconds + listing + engine.Counts().storeSeconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        marks.emplace_back(Seconds(start), static_cast<double>(engine.Calculated()));
    }
    const double ended = Ended(engine, start);
    FastEngineCounts c = engine.Counts();
    c.storeSeconds += listing;
    const double working = ended - c.storeSeconds;
    const double combinations = std::max(static_cast<double>(c.combinations), 1.0);
    marks.emplace_back(ended, combinations);
    auto first = std::find_if(marks.begin(), marks.end(), [](const auto& m) { return m.second > 0; });
    double later = 0;
    if (first != marks.end()) {
        const double middle = (first->first + marks.back().first) / 2;
        const auto half = std::find_if(first, marks.end(), [middle](const auto& m) { return m.first >= middle; });
        if (marks.back().second > half->second)
            later = (marks.back().first - half->first) * 1e9 / (marks.back().second - half->second);
    }
    return {working * 1e9 / combinations, later, (ProcessorSeconds() - processorStart) * 1e9 / combinations,
            c.workerSeconds * 1e9 / combinations, combinations,
            c.storeSeconds, c.gramBlocks, static_cast<double>(c.referenceFits)};
}

// `copies` one-thread runs of the first `limit` combinations of the same project at once,
// each in a workspace of its own: nanoseconds per combination of one of them, averaged.
// Against one run alone this is what the machine itself gives to independent work on every
// core (clock, shared caches and whatever else runs here), the ceiling of any engine's
// efficiency.
double SideBySide(const RandomProject& project, int copies, std::uint64_t limit)
{
    std::vector<std::unique_ptr<ScriptedUserInterface>> uis;
    std::vector<std::unique_ptr<DataCommon>> workspaces;
    std::vector<std::unique_ptr<FastEngine>> engines;
    for (int i = 0; i < copies; ++i) {
        uis.push_back(std::make_unique<ScriptedUserInterface>());
        workspaces.push_back(std::make_unique<DataCommon>(*uis.back()));
        std::mt19937 rng(2024);
        MakeRandomProject(*workspaces.back(), rng, project);
        FastEngineOptions options;
        options.threads = 1;
        options.ranges = FirstCombinations(limit);
        engines.push_back(std::make_unique<FastEngine>(*workspaces.back(), options));
    }
    std::vector<Clock::time_point> starts;
    std::string text;
    for (auto& e : engines) {
        starts.push_back(Clock::now());
        if (e->Start(text) != 1) return 0.0;
    }
    auto built = [&] {
        for (auto& e : engines)
            if (e->Counts().storeSeconds == 0 && !e->Finished()) return false;
        return true;
    };
    while (!built()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto from = Clock::now();
    std::vector<std::uint64_t> before;
    for (auto& e : engines) before.push_back(e->Calculated());
    // Each one's time ends when it is seen done.
    std::vector<double> ended(engines.size(), 0.0);
    for (std::size_t left = engines.size(); left > 0;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (std::size_t i = 0; i < engines.size(); ++i)
            if (ended[i] == 0 && engines[i]->Finished()) {
                ended[i] = Seconds(from);
                --left;
            }
    }
    double nanoseconds = 0;
    for (std::size_t i = 0; i < engines.size(); ++i) {
        const double done = static_cast<double>(engines[i]->Calculated() - before[i]);
        nanoseconds += ended[i] * 1e9 / std::max(done, 1.0) / copies;
    }
    for (auto& e : engines) e->Finish();
    for (auto& w : workspaces) w->SetFamilyChanged(0);
    return nanoseconds;
}

// Families without gaps where the last set has 2,000 factors and each combination has
// `factors` of them: one choice of sets. The earlier sets, over `width` columns each (4 by
// default, 16 for 3 factors), have the given functions and properties (by default enough
// for 10^9 combinations and more, so that a run on one thread lasts its whole measure and
// the filling of its table weighs little, as in the long runs that make speed matter).
RandomProject PerCombinationProject(int proteins, int factors, std::vector<int> functions = {},
                                    std::vector<int> properties = {}, int width = 0)
{
    const std::vector<int> allSequenceFunctions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (width == 0) width = factors <= 3 ? 16 : 4;
    if (functions.empty()) functions = factors <= 4 ? allSequenceFunctions : std::vector<int>{0, 1};
    if (properties.empty())
        properties = factors <= 3 ? std::vector<int>{0, 1, 2, 3, 4} : factors <= 6 ? std::vector<int>{0, 1} : std::vector<int>{0};
    RandomProject p;
    p.sequences = proteins;
    p.grayed = 0;
    p.columns = 40 + width * (factors - 1);
    p.properties = 5;
    p.link = 2;
    p.linkBegin = 10;
    p.minFactors = factors;
    p.maxFactors = factors;
    for (int s = 0; s + 1 < factors; ++s)
        p.sets.push_back({functions, properties, 40 + width * s, 40 + width * (s + 1), 1, 1});
    p.sets.push_back({allSequenceFunctions, {0, 1, 2, 3, 4}, 0, 40, 1, 1});
    return p;
}

// Writes the run's factor columns and activities for the peer: int32 rows, sets, minimal
// and maximal N; int64 factors per set; rows activities; then per set its values (factor
// after factor, rows each) and their presence flags (uint8).
void WriteColumns(DataCommon& dc, const std::string& path)
{
    std::string text;
    dc.InitCalc(text);
    FactorColumns columns;
    columns.List(dc, dc.iNumFactor, std::size_t{1} << 34);
    std::ofstream out(path, std::ios::binary);
    auto put = [&out](const auto& v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
    const int rows = columns.Rows();
    put(static_cast<std::int32_t>(rows));
    put(static_cast<std::int32_t>(columns.SetCount()));
    put(static_cast<std::int32_t>(dc.settings().minFactors));
    put(static_cast<std::int32_t>(dc.settings().maxFactors));
    for (int s = 0; s < columns.SetCount(); ++s) put(static_cast<std::int64_t>(columns.FactorCount(s)));
    out.write(reinterpret_cast<const char*>(columns.Activities()), rows * static_cast<std::streamsize>(sizeof(double)));
    for (int s = 0; s < columns.SetCount(); ++s) {
        std::vector<std::uint8_t> present;
        ColumnBuffer buffer;
        ColumnScratch scratch;
        for (std::int64_t f = 0; f < columns.FactorCount(s); ++f) {
            const ColumnView v = columns.Column(s, f, buffer, scratch);
            out.write(reinterpret_cast<const char*>(v.values), rows * static_cast<std::streamsize>(sizeof(double)));
            for (int i = 0; i < rows; ++i) present.push_back(v.present->Has(i) ? 1 : 0);
        }
        out.write(reinterpret_cast<const char*>(present.data()), static_cast<std::streamsize>(present.size()));
    }
    dc.OutFromCalc();
}

Measure Peer(DataCommon& dc, const std::filesystem::path& dir)
{
    const std::string data = (dir / "columns.bin").string();
    WriteColumns(dc, data);
    std::string command = "'" KELMOR_PYTHON "' '" KELMOR_PEER_SCRIPT "' '";
    command += data;
    command += "' ";
    command += std::to_string(kPeerSeconds);
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {0, 0, "python could not be started"};
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    std::filesystem::remove(data);
    double combinations = 0, seconds = 0, peakKb = 0;
    if (std::sscanf(output.c_str(), "combinations %lf seconds %lf peak_kb %lf", &combinations, &seconds, &peakKb) != 3
        || seconds <= 0)
        return {0, 0, "peer failed: " + output.substr(0, 200)};
    return {combinations / seconds, peakKb / 1024.0, "python process"};
}

std::vector<Workload> Workloads()
{
    const std::vector<int> allSequenceFunctions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<int> fiveProperties = {0, 2, 3, 4, 5};
    std::vector<Workload> w;
    RandomProject p;

    p = {};
    p.sequences = 20;
    p.grayed = 0;
    p.columns = 80;
    p.gapShare = 0.04;
    p.properties = 8;
    p.link = 2;
    p.linkBegin = 10;
    p.minFactors = 1;
    p.maxFactors = 2;
    p.sets = {{allSequenceFunctions, fiveProperties, 0, 40, 1, 10}, {allSequenceFunctions, fiveProperties, 40, 80, 1, 10}};
    w.push_back({"20 proteins, 2 sets", p});

    p.sequences = 149;
    w.push_back({"149 proteins, 2 sets", p});

    p.maxFactors = 3;
    p.sets = {{allSequenceFunctions, {0, 2}, 0, 20, 1, 6}, {allSequenceFunctions, {0, 3}, 20, 40, 1, 6},
              {allSequenceFunctions, {0, 4, 5}, 40, 80, 1, 8}};
    w.push_back({"149 proteins, 3 sets", p});

    p.gapShare = 0.015;
    p.gapMode = 1;
    p.maxFactors = 2;
    p.sets = {{allSequenceFunctions, fiveProperties, 0, 40, 1, 10}, {allSequenceFunctions, fiveProperties, 40, 80, 1, 10}};
    w.push_back({"149 proteins, 2 sets, rows missing", p});

    p.sequences = 10000;
    p.gapShare = 0.04;
    p.gapMode = 0;
    w.push_back({"10000 proteins, 2 sets", p});
    return w;
}

void Print(const char* label, const Measure& m)
{
    std::printf("  %-22s %14.0f combinations/s  %10.3f us per combination  peak %7.1f MB  %s\n", label, m.rate,
                m.rate > 0 ? 1e6 / m.rate : 0.0, m.peakMb, m.note.c_str());
}

// Every core against one thread, and a short run on one thread and on every core; returns
// the efficiency on 8 threads.
double MeasureThreads(DataCommon& dc)
{
    // Every core against one thread on the same 2·10^9 combinations of a long run (a few
    // seconds on one thread, half a second on eight, so that a moment in which the machine
    // takes a core elsewhere weighs little).
    std::mt19937 rng(2024);
    const RandomProject wide = PerCombinationProject(149, 4, {}, {0, 1, 2});
    MakeRandomProject(dc, rng, wide);
    constexpr std::uint64_t kCombinations = 2'000'000'000;
    constexpr double kUnbounded = 600;
    // The two take turns three times and the faster of each counts: the machine's own speed
    // drifts by more than the difference measured.
    Sweep one, eight;
    for (int round = 0; round < 3; ++round) {
        const Sweep a = Timed(dc, 1, true, kUnbounded, kCombinations);
        const Sweep b = Timed(dc, 8, true, kUnbounded, kCombinations);
        if (round == 0 || a.nanoseconds < one.nanoseconds) one = a;
        if (round == 0 || b.nanoseconds < eight.nanoseconds) eight = b;
    }
    const double efficiency = eight.nanoseconds > 0 ? one.nanoseconds / (8 * eight.nanoseconds) : 0.0;
    const double apart = SideBySide(wide, 8, kCombinations);
    std::printf("8 threads on %.3g combinations: %.2f ns per combination against %.2f on one: efficiency %.2f\n"
                "  processor time per combination (all threads, building included): %.2f ns on 8 threads, %.2f on one\n"
                "  processor time of the workers per combination: %.2f ns on 8 threads, %.2f on one\n"
                "  fits by the regression routine: %.0f on 8 threads, %.0f on one\n"
                "  eight one-thread runs side by side: %.2f ns per combination each, so the machine gives"
                " independent work on 8 cores an efficiency of %.2f\n"
                "  (on a machine shared with other work the wall-clock efficiency is a lower bound)\n",
                eight.combinations, eight.nanoseconds, one.nanoseconds, efficiency, eight.processorNanoseconds,
                one.processorNanoseconds, eight.workerNanoseconds, one.workerNanoseconds, eight.referenceFits,
                one.referenceFits, apart, apart > 0 ? one.nanoseconds / apart : 0.0);

    // A short run to its end, on one thread and on every core, building included.
    MakeRandomProject(dc, rng, PerCombinationProject(149, 3, {0, 1}, {0}, 4));
    for (int threads : {1, 0}) { // 0: every core, as the program runs
        std::string text;
        const auto start = Clock::now();
        const double processorStart = ProcessorSeconds();
        FastEngine engine(dc, {threads, FastEngineOptions{}.memoryLimit});
        engine.Start(text);
        threads = engine.Counts().threads;
        engine.Finish();
        std::printf("short run of %llu combinations on %d threads: %.2f ms (building %.2f ms), processor %.2f ms\n",
                    static_cast<unsigned long long>(engine.Counts().combinations), threads, Seconds(start) * 1e3,
                    engine.Counts().storeSeconds * 1e3, (ProcessorSeconds() - processorStart) * 1e3);
    }
    return efficiency;
}

// The worker's processor time per combination, the least of `turns` one-thread runs with
// blocks each measured for kPerCombinationSeconds: on a shared machine the wall clock also
// counts the time others take the core.
double Fastest(DataCommon& dc, int turns)
{
    double best = 0;
    for (int turn = 0; turn < turns; ++turn) {
        const double ns = Timed(dc, 1, true, kPerCombinationSeconds).workerNanoseconds;
        if (turn == 0 || ns < best) best = ns;
    }
    return best;
}

struct RealData {
    double worstGap = 0; // gapped against gap-free cost, the worst case
    double balanced8 = 0; // ns per combination at 8 factors of equal sets
    double maxResults = 0; // MaxResults 10,000 against 49
};

// What real families ask of the engine: rows missing at 1, 10 and 30 % of the residues
// (against the same family without gaps), eight factors from sets of equal size, and a
// table of 10,000 results. Only the gapped families of `onlyProteins` proteins when given,
// only the eight factors when it is -1, only the two tables when it is -2.
RealData MeasureRealData(DataCommon& dc, int onlyProteins)
{
    RealData r;
    if (onlyProteins >= 0) std::printf("per combination, processor time of one worker, 3 factors, rows missing at a share of the residues:\n");
    for (int proteins : onlyProteins > 0 ? std::vector<int>{onlyProteins} : onlyProteins < 0 ? std::vector<int>{} : std::vector<int>{149, 1000, 10000}) {
        double gapFree = 0;
        for (double gaps : {0.0, 0.01, 0.10, 0.30}) {
            std::mt19937 rng(2024);
            RandomProject project = PerCombinationProject(proteins, 3);
            project.gapShare = gaps;
            project.gapMode = 1;
            MakeRandomProject(dc, rng, project);
            const double ns = Fastest(dc, 2);
            if (gaps == 0) gapFree = ns;
            const double ratio = gapFree > 0 ? ns / gapFree : 0.0;
            if (gaps > 0) r.worstGap = std::max(r.worstGap, ratio);
            std::printf("  %5d proteins, %2.0f %% gaps: %8.2f ns (%.2f x gap-free)\n", proteins, gaps * 100, ns, ratio);
            std::fflush(stdout);
        }
    }
    if (onlyProteins > 0) return r;

    // Eight sets of 16 factors each (4 columns, 2 functions, 2 properties).
    if (onlyProteins != -2) {
        std::mt19937 rng(2024);
        RandomProject p = PerCombinationProject(149, 8);
        p.sets.back() = p.sets.front();
        p.sets.back().siteBegin = 40 + 4 * 7;
        p.sets.back().siteEnd = 40 + 4 * 8;
        p.columns = 40 + 4 * 8;
        for (RandomSet& set : p.sets) set.properties = {0, 1};
        MakeRandomProject(dc, rng, p);
        r.balanced8 = Fastest(dc, 2);
        std::printf("  149 proteins, 8 sets of 16 factors: %.2f ns per combination\n", r.balanced8);
    }
    if (onlyProteins == -1) return r;

    // The same run keeping 49 and 10,000 results, over the same first combinations: a longer
    // table takes more entries to fill, more of them the longer the run, but ever fewer per
    // combination; measured for a fixed time the long table would be seen filling only.
    {
        std::mt19937 rng(2024);
        MakeRandomProject(dc, rng, PerCombinationProject(149, 3));
        constexpr std::uint64_t kCombinations = 1'000'000'000;
        constexpr double kAtMostSeconds = 60;
        std::array<double, 2> ns{};
        std::array<double, 2> confirmed{};
        for (int turn = 0; turn < 2; ++turn)
            for (std::size_t i = 0; i < ns.size(); ++i) {
                SettingsPart settings = dc.settings();
                settings.maxResults = i == 0 ? kDefaultMaxResults : kMaxMaxResults;
                dc.PutSettings(settings);
                const Sweep s = Timed(dc, 1, true, kAtMostSeconds, kCombinations);
                if (turn == 0 || s.workerNanoseconds < ns[i]) ns[i] = s.workerNanoseconds;
                confirmed[i] = s.referenceFits;
            }
        SettingsPart settings = dc.settings();
        settings.maxResults = kDefaultMaxResults;
        dc.PutSettings(settings);
        r.maxResults = ns[0] > 0 ? ns[1] / ns[0] : 0.0;
        std::printf("  149 proteins, 3 factors, the first %.3g combinations: %.2f ns keeping %d results (%.0f fits by the"
                    " regression routine), %.2f keeping %d (%.0f)\n",
                    static_cast<double>(kCombinations), ns[0], kDefaultMaxResults, confirmed[0], ns[1], kMaxMaxResults,
                    confirmed[1]);
    }
    return r;
}


// The sample's three-set run to its end on one thread, the least processor time of three
// turns: of the whole run (building included) and of its worker, in seconds. The project
// (sample-three-sets.cfg, as bench_mpi runs it): the shipped peptides with three sets over
// sites of 8, 7 and 9 columns (five functions, eight properties, frames of one column:
// 320 x 280 x 360 factors); gaps at the peptides' ends leave columns without values on some rows.
void MeasureSample(const std::filesystem::path& dir)
{
    const std::filesystem::path config = dir / "sample3.cfg";
    std::filesystem::copy_file(KELMOR_SAMPLE_THREE_SETS, config);
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    dc.inputDir = KELMOR_SAMPLES;
    dc.configPath = config.string();
    dc.OpenProjectData();
    double whole = 0, worker = 0;
    std::uint64_t combinations = 0, referenceFits = 0;
    for (int turn = 0; turn < 3; ++turn) {
        FastEngineOptions options;
        options.threads = 1;
        FastEngine engine(dc, options);
        std::string text;
        const double start = ProcessorSeconds();
        if (engine.Start(text) != 1) {
            std::printf("sample three sets: did not start: %s\n", text.c_str());
            return;
        }
        engine.Finish();
        const double seconds = ProcessorSeconds() - start;
        const FastEngineCounts c = engine.Counts();
        if (turn == 0 || seconds < whole) whole = seconds;
        if (turn == 0 || c.workerSeconds < worker) worker = c.workerSeconds;
        combinations = c.combinations;
        referenceFits = c.referenceFits;
    }
    dc.SetFamilyChanged(0);
    std::printf("sample three sets: %llu combinations, %.3f s processor time on one thread (worker %.3f s, %.2f ns per"
                " combination), %llu fits by the regression routine\n",
                static_cast<unsigned long long>(combinations), whole, worker,
                worker * 1e9 / std::max<double>(static_cast<double>(combinations), 1.0),
                static_cast<unsigned long long>(referenceFits));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // "engine" measures the engine alone: no step-by-step run, no peer; a number only its
    // cost per combination at that many proteins, for comparing two builds side by side.
    const int onlyProteins = argc > 1 ? std::atoi(argv[1]) : 0;
    const bool threadsOnly = argc > 1 && std::string(argv[1]) == "threads";
    const bool realOnly = argc > 1 && std::string(argv[1]) == "real";
    const bool sampleOnly = argc > 1 && std::string(argv[1]) == "sample";
    const int realProteins = !realOnly || argc <= 2 ? 0
                             : std::string(argv[2]) == "bal8"   ? -1
                             : std::string(argv[2]) == "maxres" ? -2
                                                                : std::atoi(argv[2]);
    const bool engineOnly = onlyProteins > 0 || threadsOnly || realOnly || (argc > 1 && std::string(argv[1]) == "engine");
    char pattern[] = "/tmp/kelmor-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::filesystem::path dir = pattern;
    std::filesystem::current_path(dir);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (sampleOnly) {
        MeasureSample(dir);
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(dir);
        return 0;
    }

    double logBA = 0, logCA = 0, logCD = 0;
    int measured = 0, peerMeasured = 0;
    {
        ScriptedUserInterface ui;
        DataCommon dc{ui};
        for (const Workload& w : engineOnly ? std::vector<Workload>{} : Workloads()) {
            std::mt19937 rng(2024);
            MakeRandomProject(dc, rng, w.project);
            std::printf("%s: %d rows\n", w.name, dc.family().activeCount);
            std::fflush(stdout);
            const Measure a = StepByStep(dc);
            Print("(a) step by step", a);
            std::fflush(stdout);
            const Measure b = Fast(dc, 1, kOneThreadSeconds);
            Print("(b) fast, 1 thread", b);
            std::fflush(stdout);
            const Measure c = Fast(dc, 0, kAllThreadsSeconds);
            Print(("(c) fast, " + std::to_string(cores) + " threads").c_str(), c);
            std::fflush(stdout);
            const Measure d = Peer(dc, dir);
            Print("(d) numpy peer", d);
            std::printf("  b/a %.1f c/a %.1f c/d %.1f\n", b.rate / a.rate, c.rate / a.rate, d.rate > 0 ? c.rate / d.rate : 0.0);
            std::fflush(stdout);
            logBA += std::log(b.rate / a.rate);
            logCA += std::log(c.rate / a.rate);
            ++measured;
            if (d.rate > 0) {
                logCD += std::log(c.rate / d.rate);
                ++peerMeasured;
            }
        }
    }
    // One combination on one thread, with and without blocks, side by side.
    std::array<double, kMaxFactors + 1> nanoseconds{};
    double efficiency = 0;
    RealData real;
    {
        ScriptedUserInterface ui;
        DataCommon dc{ui};
        if (!threadsOnly && !realOnly) std::printf("per combination, one thread, no gaps, 2,000 factors in the last set:\n");
        for (int proteins : threadsOnly || realOnly ? std::vector<int>{} : onlyProteins > 0 ? std::vector<int>{onlyProteins} : std::vector<int>{149, 1000, 10000}) {
            for (int factors : onlyProteins > 0 ? std::vector<int>{3, 6, 8} : std::vector<int>{3, 4, 6, 8, -4}) { // -4: rows missing
                std::mt19937 rng(2024);
                RandomProject project = PerCombinationProject(proteins, std::abs(factors));
                if (factors < 0) {
                    project.gapShare = 0.01;
                    project.gapMode = 1;
                }
                MakeRandomProject(dc, rng, project);
                // The fastest of three turns: a turn that the system puts on a slower core of
                // a shared machine measures the core, not the engine.
                Sweep with = Timed(dc, 1, true, kPerCombinationSeconds);
                for (int turn = 1; turn < 3; ++turn)
                    if (const Sweep again = Timed(dc, 1, true, kPerCombinationSeconds); again.nanoseconds < with.nanoseconds)
                        with = again;
                const Sweep without = onlyProteins > 0 ? Sweep{} : Timed(dc, 1, false, kPerCombinationSeconds);
                std::printf("  %5d proteins, %d factors%s: %7.2f ns with %d blocks (built in %.3f s; %.2f ns over the later"
                            " half), %7.2f ns without;"
                            " processor time of the worker %.2f ns with, %.2f without; %.3g combinations, %.0f fits"
                            " by the regression routine\n",
                            proteins, std::abs(factors), factors < 0 ? ", rows missing" : "", with.nanoseconds, with.blocks,
                            with.storeSeconds, with.laterNanoseconds, without.nanoseconds,
                            with.workerNanoseconds, without.workerNanoseconds, with.combinations, with.referenceFits);
                std::fflush(stdout);
                if (proteins == 149 && factors > 0) nanoseconds[static_cast<std::size_t>(factors)] = with.nanoseconds;
            }
        }

        if (onlyProteins == 0 && !realOnly) efficiency = MeasureThreads(dc);
        if (onlyProteins == 0 && !threadsOnly) real = MeasureRealData(dc, realProteins);
    }
    if (onlyProteins == 0 && !threadsOnly && (!realOnly || realProteins == 0)) MeasureSample(dir);

    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    measured = std::max(measured, 1);
    std::printf("b/a %.1f c/a %.1f c/d %.1f cores %d ns3 %.2f ns6 %.2f ns8 %.2f eff8 %.2f\n",
                std::exp(logBA / measured), std::exp(logCA / measured),
                peerMeasured > 0 ? std::exp(logCD / peerMeasured) : 0.0, cores, nanoseconds[3], nanoseconds[6],
                nanoseconds[8], efficiency);
    std::printf("gap %.2f bal8 %.2f maxres %.2f\n", real.worstGap, real.balanced8, real.maxResults);
    return 0;
}
