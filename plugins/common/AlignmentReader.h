#pragma once
// Formats that hold one alignment which only makes sense whole (Clustal blocks, Stockholm):
// the file is parsed once per opening into names and rows, every entry is then taken from
// that. A file whose rows differ in length, or that the format's parser refuses, is not
// valid: its message (with the line) is shown once and no entry is read.

#include <optional>
#include <string>
#include <vector>

#include "plugins/common/FormatReader.h"

namespace plugin {

struct ParsedAlignment {
    std::vector<std::string> names; // in file order
    std::vector<std::string> rows;  // each entry's aligned residues
    std::string error;              // "line N: ..." when the file cannot be taken
};

// A file refused at the line of index `lineIndex` (0 for the first line).
inline ParsedAlignment RefusedAlignment(std::size_t lineIndex, const std::string& what)
{
    return {{}, {}, "line " + std::to_string(lineIndex + 1) + ": " + what};
}

class AlignmentReader : public FormatReader {
public:
    LineStream::OpenResult Open(const std::string& path) override;
    void Close() override;
    bool ListEntries(std::vector<std::string>& names) override;
    bool Describe(int index, const std::string& listText, std::string& description) override;
    int MaxLength() override;
    std::string EntryName(int entry) override;
    bool EntrySequence(int entry, int limit, std::string& text) override;

protected:
    // The alignment of the whole file, its first line included.
    virtual ParsedAlignment Parse(const std::vector<std::string>& lines) const = 0;
    // The first line of the file, whole.
    std::string FirstLine();

private:
    const ParsedAlignment& Alignment();
    bool Valid();

    std::optional<ParsedAlignment> alignment_;
    bool told_ = false;
};

} // namespace plugin
