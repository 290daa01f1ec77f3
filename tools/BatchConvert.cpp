// kelmor-batch convert IN OUT (OUT "-" for standard output)

#include <iostream>

#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"
#include "workspace/OutputFile.h"

int RunConvert(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::cerr << "kelmor-batch: error: convert takes two files, IN and OUT, not " << args.size() << '\n';
        return kExitUsage;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return kExitFailed;
    const std::string output = workspace->outputPath(args[1]);
    std::string why;
    if (!CheckOutputPath(output, OutputMode::Replace, &why)) {
        std::cerr << "kelmor-batch: error: cannot write " << output << ": " << why << '\n';
        return kExitFailed;
    }
    if (!workspace->readFamily(workspace->path(args[0]))) return kExitFailed;
    return workspace->data().SaveSequencesAs(output) ? kExitDone : kExitFailed;
}
