// kelmor-batch: the workspace's file and analysis operations without a screen.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/Provenance.h"
#include "tools/AnalyzeCommand.h"
#include "tools/BatchCommands.h"

namespace {

// Dispatches a kelmor-batch command line: the first argument is looked up by name in a fixed
// table, and the matching entry's function gets the arguments after it and returns the exit status
// of the process. The usage texts are built from the same table, so an added entry can be run and
// is listed at once. Help and version go to standard output with status 0; a wrong command line is
// reported on standard error with status 2.
struct Command {
    const char* name;
    const char* synopsis;
    const char* description;
    int (*run)(const std::vector<std::string>&);
};

// The lookup and the usage texts walk this table in its order. A description breaks its lines with
// a newline but should not end in one, because PrintDescription ends the last line itself.
const Command kCommands[] = {
    {"convert", "convert IN OUT [--activities FILE]",
     "read a family in any known format, write it in the format of OUT's extension\n"
     "(.nsa native, .aln ClustalV, .ssq Pearson, .fa .fasta .faa FASTA); what the\n"
     "format cannot hold (activities, groups, the structure link, long names) is\n"
     "listed on standard error; --activities takes the activities (and groups) from\n"
     "a CSV or TSV table with the columns name, activity and optionally group; OUT -\n"
     "writes the native format to standard output",
     RunConvert},
    {"analyze", kAnalyzeSynopsis, kAnalyzeDescription, RunAnalyze},
    {"predict", kPredictSynopsis, kPredictDescription, RunPredict},
    {"scan", kScanSynopsis, kScanDescription, RunScan},
    {"structure", "structure FILE [--ca-only]", "list the subunits of a protein structure file", RunStructure},
};

// The digits are written out by hand, so they must change together with the kExit constants.
constexpr const char* kExitStatuses = "exit status:\n"
                                      "  0  done (an analysis that keeps no result is done too)\n"
                                      "  1  an input could not be read, the analysis could not run or was cut short,\n"
                                      "     or an output could not be written\n"
                                      "  2  the command line is wrong\n";

// The description, each line indented.
void PrintDescription(std::ostream& out, const Command& command, const char* indent)
{
    out << indent;
    // Indenting after each newline rather than before each line needs no splitting: with an indent
    // of two spaces, "a\nb" comes out as "  a\n  b\n".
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

// After a wrong command line: the synopsis's first line and where to find more.
void PrintShortUsage(std::ostream& out, const Command* command)
{
    if (!command) {
        out << "usage: kelmor-batch COMMAND ARGUMENTS...   (commands:";
        for (const Command& c : kCommands) out << ' ' << c.name;
        out << ")\nsee 'kelmor-batch --help'\n";
        return;
    }
    const std::string synopsis = command->synopsis;
    // For a synopsis of one line, find returns npos and substr takes the whole string; a longer
    // one is cut at its first newline and " ..." marks the rest.
    out << "usage: kelmor-batch " << synopsis.substr(0, synopsis.find('\n')) << (synopsis.find('\n') == std::string::npos ? "" : " ...")
        << "\nsee 'kelmor-batch " << command->name << " --help'\n";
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
        std::cerr << "kelmor-batch: error: no command given\n";
        PrintShortUsage(std::cerr, nullptr);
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
        // Help is looked for anywhere after the command name and before the command runs, so
        // "structure FILE --help" reads no file and returns 0.
        if (std::any_of(rest.begin(), rest.end(), IsHelp)) {
            PrintCommandUsage(std::cout, command);
            return kExitDone;
        }
        const int status = command.run(rest);
        // The command has already printed what is wrong, so only the short usage follows; a
        // failure with status 1 gets none.
        if (status == kExitUsage) PrintShortUsage(std::cerr, &command);
        return status;
    }
    std::cerr << "kelmor-batch: error: unknown command '" << args[0] << "'\n";
    PrintShortUsage(std::cerr, nullptr);
    return kExitUsage;
}
