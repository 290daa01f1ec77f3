/*
 * Loads a family file into a temporary BatchWorkspace and copies out only the names and aligned
 * rows, with the workspace's recorded messages as the explanation of a failed read.
 */
#include "tools/ProteinsFile.h"

#include "tools/BatchWorkspace.h"

bool ReadProteinsFile(const std::string& path, ProteinsToPredict& proteins, std::string& why, bool echo)
{
    auto workspace = BatchWorkspace::Create(echo);
    if (!workspace) {
        why = "cannot create a work directory";
        return false;
    }
    if (!workspace->readFamily(path)) {
        why.clear();
        for (const std::string& message : workspace->ui().messages()) why += (why.empty() ? "" : "\n") + message;
        return false;
    }
    const DataCommon& read = workspace->data();
    // Cleared only after a successful read: a failure leaves the caller's proteins as they were.
    proteins = {};
    for (int i = 0; i < read.family().seqCount; ++i) {
        proteins.names.push_back(read.family().seq[static_cast<std::size_t>(i)].name);
        proteins.aligned.push_back(read.family().seq[static_cast<std::size_t>(i)].aligned);
    }
    return true;
}
