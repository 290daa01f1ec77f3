// kelmor-batch convert IN OUT [--activities FILE] (OUT "-" for standard output)

#include <iostream>

#include "formats/ActivityTable.h"
#include "formats/FamilyExport.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"
#include "workspace/OutputFile.h"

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
    // under a name that promises another. Standard output gets the native format.
    if (!IsStandardOutput(files[1]) && !FamilyFormatOfName(files[1])) {
        std::cerr << "kelmor-batch: error: cannot write a family as " << files[1] << "; the extensions known are "
                  << kFamilyExtensions << '\n';
        return kExitUsage;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return kExitFailed;
    const std::string output = workspace->outputPath(files[1]);
    std::string why;
    if (!CheckOutputPath(output, OutputMode::Replace, &why)) {
        std::cerr << "kelmor-batch: error: cannot write " << output << ": " << why << '\n';
        return kExitFailed;
    }
    if (!workspace->readFamily(workspace->path(files[0]))) return kExitFailed;
    if (!activities.empty() && !ImportActivityTable(workspace->data(), workspace->path(activities))) return kExitFailed;
    return workspace->data().SaveSequencesAs(output) ? kExitDone : kExitFailed;
}
