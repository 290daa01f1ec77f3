// kelmor-batch structure FILE [--ca-only]

#include <iostream>

#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"

// Prints one line for each subunit of a structure file, then the atom count and, where there are
// any, the models and residues the reader left out or could not use. The arguments are checked
// before a workspace is created, so a wrong command line costs no temporary directory. The listing
// comes from what readStructure stored in the workspace's data.
int RunStructure(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    bool caOnly = false;
    for (const std::string& arg : args) {
        if (arg == "--ca-only") {
            caOnly = true;
        } else if (arg.starts_with("-")) {
            std::cerr << "kelmor-batch: error: unknown option '" << arg << "'\n";
            return kExitUsage;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 1) {
        std::cerr << "kelmor-batch: error: structure takes one file, not " << files.size() << '\n';
        return kExitUsage;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return kExitFailed;
    DataCommon& data = workspace->data();

    if (!workspace->readStructure(workspace->path(files[0]), caOnly)) return kExitFailed;

    for (const StructureSubunit& subunit : data.structure().subunits) {
        // A blank chain is shown as '_' so that the fields stay separable by spaces; a subunit
        // without residues ends after its count 0, with no letters.
        std::cout << "subunit " << (subunit.chain == ' ' ? '_' : subunit.chain) << ' ' << subunit.residueCount;
        if (subunit.residueCount > 0)
            std::cout << ' ' << data.structure().residueLetter.substr(subunit.firstResidue, subunit.residueCount);
        std::cout << '\n';
    }
    std::cout << "atoms " << data.structure().atomCount << '\n';
    const StructureReadNotes& notes = data.structureNotes;
    if (notes.modelsLeftOut > 0) std::cout << "models left out " << notes.modelsLeftOut << '\n';
    if (notes.unusableResidues > 0)
        std::cout << "residues without usable coordinates " << notes.unusableResidues << ", the first "
                  << notes.firstUnusable << '\n';
    return 0;
}
