// kelmor-batch: the workspace's file and analysis operations without a screen.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/Provenance.h"
#include "tools/BatchCommands.h"

namespace {

struct Command {
    const char* name;
    const char* synopsis;
    const char* description;
    int (*run)(const std::vector<std::string>&);
};

const Command kCommands[] = {
    {"convert", "convert IN OUT",
     "read a family in any known format, write it in the format of OUT's extension\n"
     "(.nsa, .aln, .ssq)",
     RunConvert},
    {"analyze",
     "analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N] [--table FILE.csv]\n"
     "          [--coefficients FILE.csv] [--permutations K [--seed S]]",
     "run the project's analysis on N threads (by default one per core), print the\n"
     "kept results and append the table report (and with --details a report of each\n"
     "result, and FILE-N.csv with the factor matrix of result N) to FILE.res, by\n"
     "default the family's name with .res beside the project;\n"
     "every report opens with the program's version, the date, the command line and\n"
     "the SHA-256 of the family, property and structure files; --table writes the\n"
     "kept results with their statistics as CSV; --coefficients writes every\n"
     "coefficient of every kept result with its standard error, t, p-value, 95%\n"
     "interval, standardized value and VIF as CSV; --permutations tests them against K\n"
     "random permutations of the activities (seed 1 unless given); a run cut short\n"
     "writes what it found, marked partial, and fails",
     RunAnalyze},
    {"structure", "structure FILE [--ca-only]", "list the subunits of a protein structure file", RunStructure},
};

constexpr const char* kExitStatuses = "exit status:\n"
                                      "  0  done (an analysis that keeps no result is done too)\n"
                                      "  1  an input could not be read, the analysis could not run or was cut short,\n"
                                      "     or an output could not be written\n"
                                      "  2  the command line is wrong\n";

// The description, each line indented.
void PrintDescription(std::ostream& out, const Command& command, const char* indent)
{
    out << indent;
    for (const char* c = command.description; *c; ++c) {
        out << *c;
        if (*c == '\n') out << indent;
    }
    out << '\n';
}

void PrintUsage(std::ostream& out)
{
    out << "usage: kelmor-batch COMMAND ARGUMENTS...\n"
           "       kelmor-batch COMMAND --help\n"
           "       kelmor-batch --help | --version\n\ncommands:\n";
    for (const Command& command : kCommands) {
        out << "  " << command.synopsis << '\n';
        PrintDescription(out, command, "      ");
    }
    out << '\n' << kExitStatuses;
}

void PrintCommandUsage(std::ostream& out, const Command& command)
{
    out << "usage: kelmor-batch " << command.synopsis << '\n';
    PrintDescription(out, command, "  ");
    out << '\n' << kExitStatuses;
}

bool IsHelp(const std::string& argument)
{
    return argument == "--help" || argument == "-h";
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    if (IsHelp(args[0])) {
        PrintUsage(std::cout);
        return kExitDone;
    }
    if (args[0] == "--version") {
        std::cout << "kelmor-batch (Kelmor) " << KelmorVersion() << '\n';
        return kExitDone;
    }
    for (const Command& command : kCommands) {
        if (args[0] != command.name) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (std::any_of(rest.begin(), rest.end(), IsHelp)) {
            PrintCommandUsage(std::cout, command);
            return kExitDone;
        }
        const int status = command.run(rest);
        if (status == kExitUsage) PrintCommandUsage(std::cerr, command);
        return status;
    }
    std::cerr << "kelmor-batch: unknown command '" << args[0] << "'\n";
    PrintUsage(std::cerr);
    return kExitUsage;
}
