// kelmor-batch convert IN OUT

#include <iostream>

#include "formats/TextInput.h"
#include "plugins/common/PluginInterface.h"
#include "tools/BatchCommands.h"
#include "tools/BatchWorkspace.h"

int RunConvert(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::cerr << "usage: kelmor-batch convert IN OUT\n";
        return 2;
    }
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return 1;
    DataCommon& data = workspace->data();

    data.familyFile = workspace->path(args[0]);
    if (const TextFileReader probe(data.familyFile); !probe.isOpen()) {
        std::cerr << "kelmor-batch: " << (probe.notRegular() ? NotRegularFileText(args[0]) : "cannot read " + args[0])
                  << '\n';
        return 1;
    }
    // Every format goes through the import modules as in the program; without a
    // screen they take every entry of the file. The readers report what is wrong
    // with the file itself.
    data.pluginChoiceMode = plugin::kChooseAll;
    if (!data.DoDLLLibrary(0)) {
        std::cerr << "kelmor-batch: no family read from " << args[0] << '\n';
        return 1;
    }
    data.activeCount = data.seqCount;
    return data.SaveSequencesAs(workspace->path(args[1])) ? 0 : 1;
}
