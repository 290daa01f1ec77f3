// kelmor-batch convert IN OUT [--activities FILE]

#include <iostream>

#include "formats/ActivityTable.h"
#include "formats/FamilyExport.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"

int RunConvert(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    std::string activities;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--activities" && i + 1 < args.size()) {
            activities = args[++i];
        } else if (args[i].starts_with("-") && args[i] != "-") {
            std::cerr << "kelmor-batch: error: unknown option '" << args[i] << "'\n";
            return kExitUsage;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        std::cerr << "kelmor-batch: error: convert takes two files, IN and OUT, not " << files.size() << '\n';
        return kExitUsage;
    }
    // The writer follows OUT's extension; a name no writer knows would get the native format
    // under a name that promises another.
    if (!FamilyFormatOfName(files[1])) {
        std::cerr << "kelmor-batch: error: cannot write a family as " << files[1] << "; the extensions known are "
                  << kFamilyExtensions << '\n';
        return kExitUsage;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return kExitFailed;
    if (!workspace->readFamily(workspace->path(files[0]))) return kExitFailed;
    if (!activities.empty() && !ImportActivityTable(workspace->data(), workspace->path(activities))) return kExitFailed;
    return workspace->data().SaveSequencesAs(workspace->path(files[1])) ? kExitDone : kExitFailed;
}
