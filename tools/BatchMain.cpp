// kelmor-batch: the workspace's file and analysis operations without a screen.

#include <iostream>
#include <string>
#include <vector>

#include "tools/BatchCommands.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>&);
};

const Command kCommands[] = {
    {"convert", "convert IN OUT   read a family in any known format, write it in the format of OUT's extension (.nsa, .aln, .ssq)", RunConvert},
    {"analyze", "analyze PROJECT.cfg [--report FILE.res] [--details] [--threads N]   run the project's analysis on N threads (by default one per core), print the kept results and append the table report (and with --details a report of each result, and FILE-N.csv with the factor matrix of result N) to FILE.res, by default the family's name with .res beside the project", RunAnalyze},
    {"structure", "structure FILE [--ca-only]   list the subunits of a protein structure file", RunStructure},
};

int Usage()
{
    std::cerr << "usage: kelmor-batch COMMAND ARGUMENTS...\n";
    for (const Command& command : kCommands) std::cerr << "  " << command.usage << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const std::string name = argv[1];
    for (const Command& command : kCommands)
        if (name == command.name) return command.run(std::vector<std::string>(argv + 2, argv + argc));
    std::cerr << "kelmor-batch: unknown command '" << name << "'\n";
    return Usage();
}
