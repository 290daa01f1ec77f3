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

bool IsGapAt(const std::string& row, int column)
{
    return column >= 0 && column < static_cast<int>(row.size()) && row[column] == '-';
}

// End of the current site when `column` lies inside it, else 0. The end is cut to the
// alignment: a site left longer by a shortened alignment must not reach past the rows.
int EditableSiteEnd(DataCommon& dc, int column)
{
    dc.siteCount = std::max(dc.siteCount, 0);
    dc.currentSite = std::max(dc.currentSite, 0);
    if (dc.currentSite >= dc.siteCount || dc.currentSite >= kMaxSites) return 0;
    const Site& s = dc.site[dc.currentSite];
    int end = std::min(s.end, dc.alignLength);
    if (column < 0 || column < s.begin || column > end - 1) return 0;
    return end;
}

// The row a gap edit works on, or nullptr when there is none that covers the alignment.
std::string* EditedRow(DataCommon& dc, int row, int target)
{
    std::string* text = nullptr;
    if (target == 1) {
        if (row >= 0 && row < dc.seqCount) text = &dc.seq[row].aligned;
    } else if (dc.structure().residueCount > 0) {
        text = &dc.structSeq;
    }
    if (text && static_cast<int>(text->size()) < dc.alignLength) return nullptr;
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

void DataCommon::InsertGap(int column, int row, int target)
{
    if (!Warning()) return;
    int end = EditableSiteEnd(*this, column);
    if (end == 0) {
        Message(kSiteNotSelected, "Kelmor", MsgIcon::Warning);
        return;
    }
    std::string* text = EditedRow(*this, row, target);
    if (!text) return;
    const bool proteinRow = target == 1;
    {
        // The structure row never holds '.', so only protein rows need the real residues.
        std::optional<TotalModeScope> total;
        if (proteinRow) total.emplace(*this);
        std::string& t = *text;
        int shifted; // columns from `column` on that move one place right
        if (t[end - 1] == '-') {
            shifted = end - column;
        } else {
            if (t[alignLength - 1] != '-') {
                for (int i = 0; i < seqCount; ++i) AppendGapColumn(seq[i].aligned, alignLength);
                if (proteinRow && structure_.residueCount > 0 && static_cast<int>(structSeq.size()) >= alignLength)
                    AppendGapColumn(structSeq, alignLength);
                ++alignLength;
                // The structure row gets its new column from the shift below.
                if (!proteinRow) t.resize(alignLength, '-');
            }
            shifted = alignLength - column;
        }
        for (int k = column + shifted - 1; k > column; --k) t[k] = t[k - 1];
        t[column] = '-';
    }
    if (static_cast<int>(structSeq.size()) > alignLength) structSeq.resize(alignLength);
    CutGap();
    familyChanged = 1;
}

void DataCommon::DeleteGap(int column, int row, int target)
{
    if (!Warning()) return;
    int end = EditableSiteEnd(*this, column);
    if (end == 0) {
        Message(kSiteNotSelected, "Kelmor", MsgIcon::Warning);
        return;
    }
    std::string* text = EditedRow(*this, row, target);
    if (!text) return;
    if (!IsGapAt(*text, column)) {
        Message(kDeleteOnlyGap, "Kelmor", MsgIcon::Warning);
        return;
    }
    int last = end - 1;
    if (last > column) {
        std::optional<TotalModeScope> total;
        if (target == 1) total.emplace(*this);
        std::string& t = *text;
        for (int k = column; k < last; ++k) t[k] = t[k + 1];
        t[last] = '-';
    }
    CutGap();
    familyChanged = 1;
}

void DataCommon::CutGap()
{
    auto lastColumnEmpty = [this] {
        int c = alignLength - 1;
        for (int i = 0; i < seqCount; ++i)
            if (!IsGapAt(seq[i].aligned, c)) return false;
        return structure_.residueCount <= 0 || IsGapAt(structSeq, c);
    };
    while (alignLength > 0 && lastColumnEmpty()) --alignLength;
    // Only gap columns lie beyond the new length: dropping them keeps each row alignLength long.
    for (int i = 0; i < seqCount; ++i)
        if (static_cast<int>(seq[i].aligned.size()) > alignLength) seq[i].aligned.resize(alignLength);
    if (structure_.residueCount > 0 && static_cast<int>(structSeq.size()) > alignLength) structSeq.resize(alignLength);
}

void DataCommon::CompleteSeq()
{
    const int structLength = static_cast<int>(structSeq.size());
    if (structLength > 0 && structLength < alignLength) {
        structSeq.resize(alignLength, '-');
    } else if (structLength > alignLength) {
        for (int i = 0; i < seqCount; ++i) {
            seq[i].aligned.resize(alignLength);
            seq[i].aligned.resize(structLength, '-');
        }
        alignLength = structLength;
    }
    CutGap();
}

void DataCommon::DeleteGapFrom3D()
{
    std::erase(structSeq, '-');
}

void DataCommon::CharToBuf(char ch, int column, int row)
{
    if (row < 0 || row >= seqCount || column < 0 || column >= alignLength) return;
    std::string& text = seq[row].aligned;
    if (column >= static_cast<int>(text.size())) return;
    text[column] = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    familyChanged = 1;
}

void DataCommon::SequMode(int mode)
{
    if (seqCount <= 0 || (mode != 0 && mode != 1)) return;
    const std::string& reference = seq[0].aligned;
    for (int i = 1; i < seqCount; ++i) {
        std::string& text = seq[i].aligned;
        const int columns = std::min({alignLength, static_cast<int>(text.size()),
                                      static_cast<int>(reference.size())});
        for (int c = 0; c < columns; ++c) {
            if (mode == 1 && text[c] != '-' && text[c] == reference[c]) text[c] = '.';
            else if (mode == 0 && text[c] == '.') text[c] = reference[c];
        }
    }
}

int DataCommon::GetNumOnlyCA(int column) const
{
    const int columns = std::min({column, alignLength, static_cast<int>(structSeq.size())});
    int residues = 0;
    for (int c = 0; c < columns; ++c)
        if (structSeq[c] != '-') ++residues;
    return residues;
}
