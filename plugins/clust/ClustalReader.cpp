#include "plugins/clust/ClustalReader.h"

#include <algorithm>

#include "plugins/common/Dialogs.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {

namespace {
constexpr std::string_view kMagic = "CLUSTAL";
constexpr size_t kNameField = 15;
constexpr size_t kResidueColumn = 16; // 0-based start of the residue field
} // namespace

// Rows are read whole: an alignment row may be of any length.
bool ClustalReader::NextRow()
{
    return in.readWhole(row_);
}

bool ClustalReader::HasMagic()
{
    return in.seekStart() && NextRow() && StartsWith(row_, kMagic);
}

// The sequences are those of the first block; every sequence must have the same length.
bool ClustalReader::ListEntries(std::vector<std::string>& names)
{
    if (!GotoFirstBlock()) return true;
    do names.push_back(Name());
    while (NextRow() && HasName());
    if (RowsOfEqualLength()) return true;
    names.clear();
    ShowMessage(DisplayName(), "The sequences of the alignment are not all of the same length.");
    return false;
}

bool ClustalReader::RowsOfEqualLength()
{
    if (!GotoFirstBlock()) return true;
    std::vector<std::size_t> lengths;
    std::size_t position = 0;
    do {
        if (!HasName()) {
            position = 0;
            continue;
        }
        if (position == lengths.size()) lengths.push_back(0);
        lengths[position++] += Data().size();
    } while (NextRow());
    return std::all_of(lengths.begin(), lengths.end(), [&](std::size_t n) { return n == lengths.front(); });
}

bool ClustalReader::Describe(int index, const std::string&, std::string& description)
{
    if (!GotoFirstBlock()) return false;
    for (int i = 0; i < index; ++i)
        if (!NextRow()) return false;
    description = Name();
    return true;
}

// The length of the first sequence, which in an alignment is every sequence's length.
int ClustalReader::MaxLength()
{
    if (!GotoFirstBlock()) return 0;
    int sum = 0;
    do sum += static_cast<int>(Data().size());
    while (NextSection());
    return sum;
}

std::string ClustalReader::EntryName(int entry)
{
    if (!GotoFirstBlock()) return {};
    for (int i = 0; i < entry; ++i)
        if (!NextRow()) return {};
    return Name();
}

bool ClustalReader::EntrySequence(int entry, int, std::string& text)
{
    text.clear();
    if (!GotoFirstBlock()) return false;
    for (;;) {
        // A block without this sequence's line means the file was cut inside it.
        for (int i = 0; i < entry; ++i)
            if (!NextRow() || !HasName()) {
                text.clear();
                return false;
            }
        text += Data();
        if (!NextSection()) return true;
    }
}

// Some files have one blank line after the header instead of two: the first block
// starts at the first line with a name after the header.
bool ClustalReader::GotoFirstBlock()
{
    if (!in.seekStart() || !NextRow()) return false;
    do {
        if (!NextRow()) return false;
    } while (!HasName());
    return true;
}

// Makes the first line of the next block current.
bool ClustalReader::NextSection()
{
    while (HasName())
        if (!NextRow()) return false;
    do {
        if (!NextRow()) return false;
    } while (!HasName());
    return true;
}

bool ClustalReader::HasName() const
{
    return !Trimmed(std::string_view(row_).substr(0, kNameField)).empty();
}

std::string ClustalReader::Name() const
{
    return std::string(Trimmed(std::string_view(row_).substr(0, kNameField)));
}

// Residues may come in groups of ten: a blank is never a residue.
std::string ClustalReader::Data() const
{
    return JoinedWords(After(row_, kResidueColumn));
}

} // namespace plugin
