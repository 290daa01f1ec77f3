#pragma once
// The options of an analysis run from the command line, shared by every tool that runs one.

#include <cstdint>
#include <string>
#include <vector>

struct AnalyzeOptions {
    std::string project;
    std::string report;
    std::string table; // CSV of the kept results with their statistics
    std::string coefficients; // CSV of every coefficient of every kept result
    bool details = false;
    int threads = 0;      // every core
    int permutations = 0; // of the activities, for the guard against chance; 0 for none
    std::uint64_t seed = 1;
};

// More threads than this only divide the engine's memory among idle workers.
constexpr int kMostThreads = 1024;
constexpr int kMostPermutations = 100000;

// The arguments after the command name. False with a reason in `error`, or with `error`
// empty when the usage is what is wrong.
bool ParseAnalyzeOptions(const std::vector<std::string>& args, AnalyzeOptions& parsed, std::string& error);
