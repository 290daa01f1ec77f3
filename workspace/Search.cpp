// Motif search over the protein rows or the structure row. A '?' in the pattern matches
// any residue; gaps inside a match are skipped, but a match never starts on a gap.

#include <algorithm>

#include "workspace/DataCommon.h"

namespace {

char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchesAt(const std::string& row, int rowLength, const std::string& pattern, int start)
{
    const int limit = std::min(rowLength, static_cast<int>(row.size()));
    const int length = static_cast<int>(pattern.size());
    if (length == 0 || start < 0) return false;
    int end = start + length;
    if (end > limit) return false;
    int skipped = 0;
    for (int i = start; i < end; ++i) {
        const char c = row[i];
        if (c == '-') {
            if (i == start) return false;
            ++skipped;
            if (++end > limit) return false; // the gap widens the window
            continue;
        }
        const char p = pattern[i - start - skipped];
        if (p != '?' && c != ToLower(p) && c != ToUpper(p)) return false;
    }
    return true;
}

} // namespace

int DataCommon::SearchInPos(int row, int column) const
{
    if (row < 0 || row >= family_.seqCount) return 0;
    return MatchesAt(family_.seq[row].aligned, family_.alignLength, view_.findPattern, column) ? 1 : 0;
}

DataCommon::CellPos DataCommon::Search(int view, int direction, CellPos start)
{
    const int length = static_cast<int>(view_.findPattern.size());
    if (length == 0) return {};
    const bool backward = direction == 2;
    const int lastStart = family_.alignLength - length;

    if (view == 3) {
        if (!backward) {
            for (int c = std::max(start.column, 0); c <= lastStart; ++c)
                if (MatchesAt(family_.structSeq, family_.alignLength, view_.findPattern, c)) return {c, 0};
        } else {
            for (int c = std::min(start.column, lastStart); c >= 0; --c)
                if (MatchesAt(family_.structSeq, family_.alignLength, view_.findPattern, c)) return {c, 0};
        }
    } else if (!backward) {
        for (int row = std::max(start.row, 0); row < family_.seqCount; ++row) {
            const int first = row == start.row ? std::max(start.column, 0) : 0;
            for (int c = first; c <= lastStart; ++c)
                if (SearchInPos(row, c)) return {c, row};
        }
    } else {
        // The start cell itself is tried too: the caller already passes the cell before the
        // caret, so a match there, or a one-letter match in the last column of the row
        // above, is found.
        for (int row = std::min(start.row, family_.seqCount - 1); row >= 0; --row) {
            const int first = row == start.row ? std::min(start.column, lastStart) : lastStart;
            for (int c = first; c >= 0; --c)
                if (SearchInPos(row, c)) return {c, row};
        }
    }
    ui.messageBox("Kelmor", "Pattern '" + view_.findPattern + "' not found", MsgIcon::Warning, MsgButtons::Ok);
    return {};
}
