#pragma once
// The analysis shared by the processes of an MPI job. Every process loads the project and
// runs the fast engine on its own cores over ranges of the visiting order that process 0
// hands out as they ask for work; process 0 also works, merges the fits of all processes
// into the table the step-by-step run keeps, and alone prints and writes. A permutation
// test is shared too: each process searches every R-th permutation; so is a
// cross-validation of the search: each process searches without every R-th fold.

#include <mpi.h>

#include <string>

#include "tools/AnalyzeCommand.h"

class NestedValidation;

class MpiAnalysisRunner : public AnalysisRunner {
public:
    explicit MpiAnalysisRunner(MPI_Comm comm);

    bool Loaded(bool ok) override;
    bool Run(DataCommon& data, const AnalyzeOptions& options, std::uint64_t& combinations) override;
    // The permutations are dealt out in turn, each searched whole by one process.
    bool Permute(DataCommon& data, const AnalyzeOptions& options) override;
    // The folds are dealt out in turn, each searched whole by one process.
    bool CrossValidate(DataCommon& data, const AnalyzeOptions& options) override;
    bool Writes() const override { return rank_ == 0; }

private:
    // This process's folds of a cross-validation: every R-th one searched whole, the others
    // passed over. False with the reason in text.
    bool SearchFolds(NestedValidation& validation, int folds, std::string& text) const;
    // Whether every process searched its share; a process that did not says why.
    bool EveryoneSearched(bool searched, const std::string& text);

    MPI_Comm comm_;
    int rank_ = 0;
    int size_ = 1;
};
