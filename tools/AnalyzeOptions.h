#pragma once
// The options of an analysis run from the command line, shared by every tool that runs one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AnalyzeOptions {
    std::string project;
    std::string report;     // "-" for standard output, as for the table and the JSON
    std::string table;      // CSV of the kept results with their statistics
    std::string json;       // the run's outcome as JSON
    std::string activities; // CSV or TSV table of activities to use instead of the family's
    std::string coefficients; // CSV of every coefficient of every kept result
    bool details = false;
    bool quiet = false;   // neither progress nor the printed table
    int threads = 0;      // every core this process may run on
    std::size_t memoryMb = 0; // the engine's memory budget in MiB; 0 for a share of what is available
    int permutations = 0; // of the activities, for the guard against chance; 0 for none
    int crossValidate = 0; // folds of the cross-validation of the whole search; 0 for none
    std::string nullDistribution; // CSV of each permutation's best log10 p
    std::uint64_t seed = 1;
    std::vector<std::string> settings; // "SECTION.Key=value", changed for this run only

    // Whether the kept results are printed: not when quiet, nor when an output goes to
    // standard output ("-"), which then holds nothing else.
    bool PrintsResults() const;
};

// More threads than this only divide the engine's memory among idle workers.
constexpr int kMostThreads = 1024;
constexpr int kMostPermutations = 100000;
// A fold holds a protein at least: the family's limit on proteins bounds the folds too.
constexpr int kMostFolds = 100000;
// A budget below this holds little more than the workers' own room; above, more than a machine has.
constexpr std::size_t kLeastMemoryMb = 16;
constexpr std::size_t kMostMemoryMb = std::size_t{1} << 30;

// The arguments after the command name. False with the reason in `error`.
bool ParseAnalyzeOptions(const std::vector<std::string>& args, AnalyzeOptions& parsed, std::string& error);

// The cores this process may run on (its affinity, which mpirun and batch systems set).
int UsableCores();
// The threads a run takes when `asked` for (0 for every core): never more than the cores.
int ThreadsToUse(int asked);
