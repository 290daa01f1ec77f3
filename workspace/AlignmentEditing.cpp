// Gap insertion and deletion inside the current site, trailing gap columns, the structure
// row's length, overtyping and the differ display.

#include <algorithm>
#include <optional>
#include <string>

#include "workspace/DataCommon.h"
#include "workspace/TotalModeScope.h"

namespace {

constexpr int kSiteNotSelected = 68;
constexpr int kDeleteOnlyGap = 81;

// A column outside the row is not a gap, so CutGap stops at a row that is shorter than the
// alignment instead of cutting further.
bool IsGapAt(const std::string& row, int column)
{
    return column >= 0 && column < static_cast<int>(row.size()) && row[column] == '-';
}

} // namespace

// Returns the end of the current site, clipped to the alignment, when the column lies inside it,
// and 0 otherwise. A real end is at least 1, as it lies beyond a column of 0 or more, so 0 is free
// to mean "not editable". Negative site counts and indexes are set to 0 in place on the way.
int DataCommon::EditableSiteEnd(int column)
{
    sites_.count = std::max(sites_.count, 0);
    sites_.current = std::max(sites_.current, 0);
    if (sites_.current >= sites_.count || sites_.current >= kMaxSites) return 0;
    const Site& s = sites_.list[sites_.current];
    int end = std::min(s.end, family_.alignLength);
    if (column < 0 || column < s.begin || column > end - 1) return 0;
    return end;
}

namespace {

// The row a gap edit works on, or nullptr when there is none that covers the alignment.
std::string* EditedRow(FamilyPart& family, bool structureLoaded, int row, int target)
{
    std::string* text = nullptr;
    if (target == 1) {
        if (row >= 0 && row < family.seqCount) text = &family.seq[row].aligned;
    } else if (structureLoaded) {
        text = &family.structSeq;
    }
    // The callers index the row up to alignLength - 1 without further checks, so a shorter row is
    // turned down here.
    if (text && static_cast<int>(text->size()) < family.alignLength) return nullptr;
    return text;
}

// Cuts the row to `length` and adds a gap column. A row without room is rebuilt at its new
// size: growing every row of a large family by the usual doubling would double its memory.
void AppendGapColumn(std::string& row, int length)
{
    row.resize(static_cast<std::size_t>(length));
    if (row.capacity() == row.size()) {
        std::string longer;
        longer.reserve(row.size() + 1);
        longer = row;
        row.swap(longer);
    }
    row.push_back('-');
}

} // namespace

// Opens a gap at the column by moving residues one place right. A gap at the end of the site
// absorbs the move: in A C - D with the site ending at 3, a gap at column 1 gives A - C D, and
// nothing after the site moves. Otherwise the move runs to the end of the alignment, which first
// grows by a column if the row ends in a residue: A C D E becomes A - C D E.
void DataCommon::InsertGap(int column, int row, int target)
{
    if (!Warning()) return;
    int end = EditableSiteEnd(column);
    if (end == 0) {
        Message(kSiteNotSelected, "Kelmor", MsgIcon::Warning);
        return;
    }
    std::string* text = EditedRow(family_, structure_.residueCount > 0, row, target);
    if (!text) return;
    const bool proteinRow = target == 1;
    {
        // The structure row never holds '.', so only protein rows need the real residues.
        std::optional<TotalModeScope> total;
        // A '.' stands for the first protein's residue in the same column; moved to another column
        // it would stand for a different one.
        if (proteinRow) total.emplace(*this);
        std::string& t = *text;
        int shifted; // columns from `column` on that move one place right
        if (t[end - 1] == '-') {
            shifted = end - column;
        } else {
            if (t[family_.alignLength - 1] != '-') {
                // Every protein row grows, not just the edited one, so that all keep the same
                // length. The pointer to the edited row stays valid, since only the contents of
                // the string are exchanged.
                for (int i = 0; i < family_.seqCount; ++i) AppendGapColumn(family_.seq[i].aligned, family_.alignLength);
                if (proteinRow && structure_.residueCount > 0 && static_cast<int>(family_.structSeq.size()) >= family_.alignLength)
                    AppendGapColumn(family_.structSeq, family_.alignLength);
                ++family_.alignLength;
                // The structure row gets its new column from the shift below.
                if (!proteinRow) t.resize(family_.alignLength, '-');
            }
            shifted = family_.alignLength - column;
        }
        // Runs from the right so that each character is copied before it is overwritten; the last
        // place holds a gap, which is lost.
        for (int k = column + shifted - 1; k > column; --k) t[k] = t[k - 1];
        t[column] = '-';
    }
    if (static_cast<int>(family_.structSeq.size()) > family_.alignLength) family_.structSeq.resize(family_.alignLength);
    CutGap();
    family_.changed = 1;
}

// Closes the gap by moving the rest of the site one place left and putting a gap in its last
// column. Columns after the site stay: A - C D with the site ending at 3 becomes A C - D.
void DataCommon::DeleteGap(int column, int row, int target)
{
    if (!Warning()) return;
    int end = EditableSiteEnd(column);
    if (end == 0) {
        Message(kSiteNotSelected, "Kelmor", MsgIcon::Warning);
        return;
    }
    std::string* text = EditedRow(family_, structure_.residueCount > 0, row, target);
    if (!text) return;
    if (!IsGapAt(*text, column)) {
        Message(kDeleteOnlyGap, "Kelmor", MsgIcon::Warning);
        return;
    }
    int last = end - 1;
    // A gap in the site's last column has nothing to move up; CutGap may still drop that column.
    if (last > column) {
        std::optional<TotalModeScope> total;
        if (target == 1) total.emplace(*this);
        std::string& t = *text;
        for (int k = column; k < last; ++k) t[k] = t[k + 1];
        t[last] = '-';
    }
    CutGap();
    family_.changed = 1;
}

void DataCommon::CutGap()
{
    // The last column goes only if every protein and, with a structure loaded, its row have a gap
    // there. A '.' counts as a residue.
    auto lastColumnEmpty = [this] {
        int c = family_.alignLength - 1;
        for (int i = 0; i < family_.seqCount; ++i)
            if (!IsGapAt(family_.seq[i].aligned, c)) return false;
        return structure_.residueCount <= 0 || IsGapAt(family_.structSeq, c);
    };
    while (family_.alignLength > 0 && lastColumnEmpty()) --family_.alignLength;
    // Only gap columns lie beyond the new length: dropping them keeps each row alignLength long.
    for (int i = 0; i < family_.seqCount; ++i)
        if (static_cast<int>(family_.seq[i].aligned.size()) > family_.alignLength) family_.seq[i].aligned.resize(family_.alignLength);
    if (structure_.residueCount > 0 && static_cast<int>(family_.structSeq.size()) > family_.alignLength) family_.structSeq.resize(family_.alignLength);
}

// Brings the structure row and the proteins to one length by padding the shorter side with gaps:
// with 10 columns and a structure row of 12, the proteins grow to 12. An empty structure row is
// left empty.
void DataCommon::CompleteSeq()
{
    const int structLength = static_cast<int>(family_.structSeq.size());
    if (structLength > 0 && structLength < family_.alignLength) {
        family_.structSeq.resize(family_.alignLength, '-');
    } else if (structLength > family_.alignLength) {
        for (int i = 0; i < family_.seqCount; ++i) {
            // Cut first, so that whatever a row held beyond the old length is replaced by gaps.
            family_.seq[i].aligned.resize(family_.alignLength);
            family_.seq[i].aligned.resize(structLength, '-');
        }
        family_.alignLength = structLength;
    }
    CutGap();
}

// Leaves only residues and does not touch alignLength, so the row may become shorter than the
// alignment; CompleteSeq pads it again.
void DataCommon::DeleteGapFrom3D()
{
    std::erase(family_.structSeq, '-');
}

void DataCommon::CharToBuf(char ch, int column, int row)
{
    if (row < 0 || row >= family_.seqCount || column < 0 || column >= family_.alignLength) return;
    std::string& text = family_.seq[row].aligned;
    if (column >= static_cast<int>(text.size())) return;
    // Only ASCII capitals are turned into small letters; other characters are stored as given.
    text[column] = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    family_.changed = 1;
}

// Mode 1 replaces residues equal to the first protein's by '.', mode 0 puts them back: against ACD
// the row AGD becomes .G. and then AGD again. The first row is never changed, as the letters are
// restored from it.
void DataCommon::SequMode(int mode)
{
    if (family_.seqCount <= 0 || (mode != 0 && mode != 1)) return;
    const std::string& reference = family_.seq[0].aligned;
    for (int i = 1; i < family_.seqCount; ++i) {
        std::string& text = family_.seq[i].aligned;
        const int columns = std::min({family_.alignLength, static_cast<int>(text.size()),
                                      static_cast<int>(reference.size())});
        for (int c = 0; c < columns; ++c) {
            if (mode == 1 && text[c] != '-' && text[c] == reference[c]) text[c] = '.';
            else if (mode == 0 && text[c] == '.') text[c] = reference[c];
        }
    }
}

// Counts the structure's residues before the column, which is itself excluded: in A - C D, column
// 3 gives 2, the zero-based index of D among the residues.
int DataCommon::GetNumOnlyCA(int column) const
{
    const int columns = std::min({column, family_.alignLength, static_cast<int>(family_.structSeq.size())});
    int residues = 0;
    for (int c = 0; c < columns; ++c)
        if (family_.structSeq[c] != '-') ++residues;
    return residues;
}
