#pragma once
// The analyze command around a way of running the analysis: one process on its cores
// (kelmor-batch), or many processes sharing one run (kelmor-mpi).

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/FastEngine.h"
#include "tools/AnalyzeOptions.h"

class BatchWorkspace;
class DataCommon;

class AnalysisRunner {
public:
    virtual ~AnalysisRunner() = default;
    // Told whether this process has loaded a project it can analyse; the command goes on
    // only when this returns true.
    virtual bool Loaded(bool ok) { return ok; }
    // Runs the analysis into the workspace's result table on options.threads threads (already
    // the count to take), showing progress unless options.quiet; false, after a message, when
    // the run did not go through every combination.
    virtual bool Run(DataCommon& data, const AnalyzeOptions& options, std::uint64_t& combinations) = 0;
    // Runs the guard against chance on the run's table; false, after a message, when it did
    // not go through every permutation. A table without results needs no test.
    virtual bool Permute(DataCommon& data, const AnalyzeOptions& options) = 0;
    // Cross-validates the whole search in options.crossValidate folds; false, after a
    // message, when a fold's search did not go through.
    virtual bool CrossValidate(DataCommon& data, const AnalyzeOptions& options) = 0;
    // Whether this process prints the results and writes the reports.
    virtual bool Writes() const { return true; }
};

// The engine's options for a run with these command-line options.
FastEngineOptions EngineOptions(const AnalyzeOptions& options);

// The fast engine on this process's threads, with its progress on standard error.
class LocalAnalysisRunner : public AnalysisRunner {
public:
    bool Run(DataCommon& data, const AnalyzeOptions& options, std::uint64_t& combinations) override;
    bool Permute(DataCommon& data, const AnalyzeOptions& options) override;
    bool CrossValidate(DataCommon& data, const AnalyzeOptions& options) override;
};

// Loads the project and the activity table the options name, and checks that it can be
// analysed; false after the message that says why not.
bool LoadForAnalysis(BatchWorkspace& workspace, const AnalyzeOptions& options);

// analyze PROJECT.cfg [options]: loads the project, runs it through the runner, prints the
// kept results, appends the reports and writes the table and the JSON. Returns the exit
// status after a message "PROGRAM: error: ..." on standard error; program names the tool.
int RunAnalyzeWith(const std::vector<std::string>& args, AnalysisRunner& runner, const char* program);

// The analyze command's synopsis (after the program's name) and description, for the usage.
extern const char* const kAnalyzeSynopsis;
extern const char* const kAnalyzeDescription;
