// kelmor-batch convert IN OUT

#include <iostream>

#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"

int RunConvert(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::cerr << "kelmor-batch: error: convert takes two files, IN and OUT, not " << args.size() << '\n';
        return kExitUsage;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return kExitFailed;
    if (!workspace->readFamily(workspace->path(args[0]))) return kExitFailed;
    return workspace->data().SaveSequencesAs(workspace->path(args[1])) ? kExitDone : kExitFailed;
}
