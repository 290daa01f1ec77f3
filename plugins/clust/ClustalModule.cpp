/*
 * Hands out a single ClustalReader, built at the first TheReader() call.
 */
#include "plugins/clust/ClustalReader.h"

namespace plugin {

FormatReader& TheReader()
{
    static ClustalReader reader;
    return reader;
}

} // namespace plugin
