#pragma once
// ClustalV alignment files: a "CLUSTAL" header, then blocks with one line per
// sequence, the name in columns 1-15 and a stretch of the aligned residues from
// column 17. Lines with a blank name field (empty lines, conservation marks)
// separate the blocks; a sequence is its line position within the block.

#include "plugins/common/FormatReader.h"

namespace plugin {

class ClustalReader : public FormatReader {
public:
    const char* DisplayName() const override { return "CLUSTAL V"; }
    const char* AboutText() const override { return "Clustal Import Filter. Version 1.0,1996."; }
    ReaderTraits Traits() const override { return {-1, {0, -1, true}}; }

    bool HasMagic() override;
    bool ListEntries(std::vector<std::string>& names) override;
    bool Describe(int index, const std::string& listText, std::string& description) override;
    int MaxLength() override;
    std::string EntryName(int entry) override;
    bool EntrySequence(int entry, int limit, std::string& text) override;

private:
    bool NextRow();
    bool RowsOfEqualLength();
    bool GotoFirstBlock();
    bool NextSection();
    bool HasName() const;
    std::string Name() const;
    std::string Data() const;

    std::string row_; // the current row, whole
};

} // namespace plugin
