/*
 * Recognises a Clustal-style file by how its first line begins and leaves the parsing to
 * ParseClustalBlocks.
 */
#include "plugins/clust/ClustalReader.h"

#include "plugins/clust/ClustalBlocks.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {

bool ClustalReader::HasMagic()
{
    const std::string header = FirstLine();
    return StartsWith(header, "CLUSTAL") || StartsWith(header, "MUSCLE");
}

ParsedAlignment ClustalReader::Parse(const std::vector<std::string>& lines) const
{
    return ParseClustalBlocks(lines);
}

} // namespace plugin
