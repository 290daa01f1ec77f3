#pragma once
// Clustal-style alignment files (ClustalV/W, Clustal Omega, MAFFT: a "CLUSTAL" header;
// MUSCLE: a "MUSCLE" header), read as ClustalBlocks describes.

#include "plugins/common/AlignmentReader.h"

namespace plugin {

class ClustalReader : public AlignmentReader {
public:
    const char* DisplayName() const override { return "CLUSTAL V"; }
    const char* AboutText() const override { return "Clustal Import Filter. Version 1.0,1996."; }
    ReaderTraits Traits() const override { return {-1, {0, -1, true}}; }
    bool HasMagic() override;

protected:
    ParsedAlignment Parse(const std::vector<std::string>& lines) const override;
};

} // namespace plugin
