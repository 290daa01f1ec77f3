#pragma once
// The analysis shared by the processes of an MPI job. Every process loads the project and
// runs the fast engine on its own cores over ranges of the visiting order that process 0
// hands out as they ask for work; process 0 also works, merges the fits of all processes
// into the table the step-by-step run keeps, and alone prints and writes.

#include <mpi.h>

#include "tools/AnalyzeCommand.h"

class MpiAnalysisRunner : public AnalysisRunner {
public:
    explicit MpiAnalysisRunner(MPI_Comm comm);

    bool Loaded(bool ok) override;
    bool Run(DataCommon& data, int threads, std::uint64_t& combinations) override;
    bool Writes() const override { return rank_ == 0; }

private:
    MPI_Comm comm_;
    int rank_ = 0;
    int size_ = 1;
};
