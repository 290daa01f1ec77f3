#pragma once
// Walking a CIF text (version 1.1 syntax, as the archive's mmCIF files and gemmi's writer use
// it) straight off the text: values are views into it, nothing of the document is kept, so a
// file of hundreds of megabytes costs no more memory than its text and one pass over it. The
// whole text is checked as a document parser would check it (every block, loops that fill
// whole rows, no duplicate tags), but only the first data block's items outside save frames
// are handed on. Lines may end in LF, CR LF or CR alone. Errors name the source and the line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One value as the file holds it: quoted, a text field between lines starting with ';', or a
// bare word; "?" and "." bare are the unknown and inapplicable values.
struct CifValue {
    std::string_view raw;
    std::size_t line = 0;

    bool isNull() const { return raw == "?" || raw == "."; }
    // The value without its quotes or text field delimiters; empty for a null value.
    std::string_view text() const;
};

class CifItemHandler {
public:
    virtual ~CifItemHandler() = default;
    // A loop of the first block: whether its rows are wanted. `line` is that of its loop_.
    virtual bool wantsLoop(const std::vector<std::string_view>& tags, std::size_t line) = 0;
    // One row of a wanted loop, its values in the order of the loop's tags.
    virtual void row(const std::vector<CifValue>& values) = 0;
    // A tag with a single value of the first block.
    virtual void pair(std::string_view tag, const CifValue& value) = 0;
};

// Walks the whole text; throws StructureFormatError "<source>, line N: what is wrong" for text
// that is not CIF.
void WalkCifText(std::string_view text, const std::string& source, CifItemHandler& handler);

// "<source>, line N: <what>", the form of every error about a CIF text.
std::string CifLineMessage(const std::string& source, std::size_t line, std::string_view what);

// Whether two tags are the same: CIF tags ignore letter case.
bool SameCifTag(std::string_view a, std::string_view b);
