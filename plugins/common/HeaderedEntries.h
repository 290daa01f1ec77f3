#pragma once
// Formats whose entries begin with a header line starting with '>' and whose
// residue lines hold blank-separated groups of residues (NBRF/PIR, Pearson).

#include <string_view>

#include "plugins/common/FormatReader.h"

namespace plugin {

class HeaderedEntries : public FormatReader {
public:
    struct Layout {
        std::string_view dataHeader; // header that starts an entry's residues and ends the previous ones
        size_t nameStart;            // position of the name in a header line
        int headerLines;             // lines from the header to the first residue line
        bool terminated;             // the residue text must end with the terminator '*' (else a final '*' is dropped)
    };

    explicit HeaderedEntries(const Layout& layout) : layout_(layout) {}

    bool HasMagic() override;
    bool ListEntries(std::vector<std::string>& names) override;
    int CountEntries() override;
    bool Describe(int index, const std::string& listText, std::string& description) override;
    int MaxLength() override;
    std::string EntryName(int entry) override;
    bool EntrySequence(int entry, int limit, std::string& text) override;

protected:
    // The description once the entry's header line is current.
    virtual bool DescribeHere(std::string& description) = 0;

private:
    bool NextEntry();
    bool AtDataHeader() const;
    // Puts the stream on the start line of entry `entry`: from the entry last reached when
    // the stream has not moved since, so that reading every entry in order reads the file
    // once; otherwise from the start of the file.
    bool SeekEntry(int entry);

    Layout layout_;
    // The entry whose start line the stream stood on at `mark`.
    struct Cursor {
        LineStream::Mark mark;
        int entry = -1;
    } cursor_;
};

} // namespace plugin
