// kelmor-mpi: the analysis of kelmor-batch shared by the processes of an MPI job.
//   mpirun -np R kelmor-mpi analyze PROJECT.cfg [the options of kelmor-batch analyze]

#include <mpi.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/Provenance.h"
#include "cluster/MpiAnalysisRunner.h"

namespace {

constexpr int kExitUsage = 2;

// Whether this process is the first of its job, or runs alone; read before MPI starts, so
// that a wrong command line is told once, without starting MPI.
bool FirstProcess()
{
    for (const char* variable : {"OMPI_COMM_WORLD_RANK", "PMI_RANK", "PMIX_RANK"})
        if (const char* rank = std::getenv(variable)) return std::string(rank) == "0";
    return true;
}

void PrintUsage(std::ostream& out)
{
    out << "usage: mpirun -np R kelmor-mpi " << kAnalyzeSynopsis << "\n"
        << "       kelmor-mpi --help | --version\n\n"
        << "The R processes share one run of kelmor-batch's analysis; process 0 prints and\n"
           "writes. Each process takes N threads, by default one per core it may run on:\n"
           "place the processes so that their cores do not overlap (mpirun --bind-to core\n"
           "--map-by slot:PE=N, or SLURM's --cpus-per-task=N); see the README.\n\n  ";
    for (const char* c = kAnalyzeDescription; *c; ++c) out << *c << (*c == '\n' ? "  " : "");
    out << "\n\n"
        << "exit status:\n"
           "  0  done (an analysis that keeps no result is done too)\n"
           "  1  an input could not be read, the analysis could not run or was cut short,\n"
           "     or an output could not be written\n"
           "  2  the command line is wrong\n";
}

bool IsHelp(const std::string& argument)
{
    return argument == "--help" || argument == "-h";
}

int WrongCommandLine(const std::string& reason)
{
    if (FirstProcess())
        std::cerr << "kelmor-mpi: error: " << reason << "\nusage: mpirun -np R kelmor-mpi analyze PROJECT.cfg ...\n"
                  << "see 'kelmor-mpi --help'\n";
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return WrongCommandLine("no command given");
    if (std::any_of(args.begin(), args.end(), IsHelp)) {
        if (FirstProcess()) PrintUsage(std::cout);
        return 0;
    }
    if (args[0] == "--version") {
        if (FirstProcess()) std::cout << "kelmor-mpi (Kelmor) " << KelmorVersion() << '\n';
        return 0;
    }
    if (args[0] != "analyze") return WrongCommandLine("unknown command '" + args[0] + "'");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    AnalyzeOptions options;
    std::string error;
    if (!ParseAnalyzeOptions(rest, options, error)) return WrongCommandLine(error);

    // Only the main thread of each process speaks MPI; the engine's workers never do.
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    int status = kExitUsage;
    {
        MpiAnalysisRunner runner(MPI_COMM_WORLD);
        status = RunAnalyzeWith(rest, runner, "kelmor-mpi");
    }
    MPI_Finalize();
    return status;
}
