// kelmor-mpi: the analysis of kelmor-batch shared by the processes of an MPI job.
//   mpirun -np R kelmor-mpi analyze PROJECT.cfg [the options of kelmor-batch analyze]

#include <mpi.h>

#include <iostream>
#include <string>
#include <vector>

#include "cluster/MpiAnalysisRunner.h"

int main(int argc, char** argv)
{
    // Only the main thread of each process speaks MPI; the engine's workers never do.
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    int rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    int status = 2;
    if (argc >= 2 && std::string(argv[1]) == "analyze") {
        MpiAnalysisRunner runner(MPI_COMM_WORLD);
        status = RunAnalyzeWith(std::vector<std::string>(argv + 2, argv + argc), runner, "kelmor-mpi");
    }
    if (status == 2 && rank == 0) {
        std::cerr << "usage: mpirun -np R kelmor-mpi analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N] [--memory MB]\n";
    }
    MPI_Finalize();
    return status;
}
