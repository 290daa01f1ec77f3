#pragma once
// Clustal-style alignment files (ClustalV/W, Clustal Omega, MAFFT: a "CLUSTAL" header;
// MUSCLE: a "MUSCLE" header), read as ClustalBlocks describes. The file is parsed once
// per opening; the entries are the sequences of the first block.

#include <optional>

#include "plugins/clust/ClustalBlocks.h"
#include "plugins/common/FormatReader.h"

namespace plugin {

class ClustalReader : public FormatReader {
public:
    const char* DisplayName() const override { return "CLUSTAL V"; }
    const char* AboutText() const override { return "Clustal Import Filter. Version 1.0,1996."; }
    ReaderTraits Traits() const override { return {-1, {0, -1, true}}; }

    LineStream::OpenResult Open(const std::string& path) override;
    void Close() override;
    bool HasMagic() override;
    bool ListEntries(std::vector<std::string>& names) override;
    bool Describe(int index, const std::string& listText, std::string& description) override;
    int MaxLength() override;
    std::string EntryName(int entry) override;
    bool EntrySequence(int entry, int limit, std::string& text) override;

private:
    const ClustalAlignment& Alignment();
    // Whether the alignment was read right; shows why not once per opening.
    bool Valid();

    std::optional<ClustalAlignment> alignment_;
    bool told_ = false;
};

} // namespace plugin
