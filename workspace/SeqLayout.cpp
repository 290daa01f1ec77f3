/*
 * Computes what the sequence window shows from plain numbers, strings and the run table, keeping
 * no state between calls. ComputeSeqColumns turns pixel sizes into column positions and cell
 * counts; VisibleRuns takes such a column count and cuts the colour runs to it, while CellSlice
 * and FormatActivity produce the text.
 */
#include "workspace/SeqLayout.h"

#include <algorithm>
#include <array>
#include <cstdio>

SeqColumns ComputeSeqColumns(int charWidth, int charHeight, int nameWidth, int activityWidth, int clientWidth,
                             int clientHeight)
{
    SeqColumns c;
    if (charWidth <= 0 || charHeight <= 0) return c;
    const int leftOver = clientWidth % charWidth;
    c.posNames = charWidth;
    c.posAct = c.posNames + (nameWidth + 1) * charWidth;
    c.posGr = c.posAct + (activityWidth + 1) * charWidth;
    // With 10-pixel cells, a name width of 10, an activity width of 5 and 805 pixels, leftOver is
    // 5 and posSeq 205, so exactly 60 columns fill the rest.
    c.posSeq = c.posGr + 2 * charWidth + leftOver;
    c.nColInWin = std::max((clientWidth - c.posSeq) / charWidth, 0);
    // Three cell heights are set aside and the fraction is dropped: 130 pixels at 20 each leave
    // 3.5, so 3 rows.
    c.nRowInWin = static_cast<int>(static_cast<double>(clientHeight) / charHeight - 3.0);
    return c;
}

std::string FormatActivity(double activity, int activityWidth)
{
    static constexpr std::array<const char*, 10> kFormats = {"",     "%1.f",   "%2.f",   "%3.f",   "%4.1f",
                                                             "%5.2f", "%6.2f", "%7.2f", "%8.3f", "%9.4f"};
    // The width is the index into the formats; 5 picks "%5.2f", which pads 7.5 to " 7.50". It is a
    // minimum, so a large number still comes out longer.
    if (activityWidth <= 0 || activityWidth >= static_cast<int>(kFormats.size())) return {};
    char text[400];
    std::snprintf(text, sizeof text, kFormats[activityWidth], activity);
    return text;
}

std::vector<RunPiece> VisibleRuns(const std::vector<Segment>& segments, int segmentCount, int alignLength,
                                  int firstCol, int maxColumns)
{
    std::vector<RunPiece> pieces;
    const int first = std::max(firstCol, 0);
    const int end = std::min(alignLength, first + std::max(maxColumns, 0));
    const int runs = std::min(segmentCount, static_cast<int>(segments.size()));
    // Drops empty ranges and extends the last piece when the new one touches it with the same
    // kind, so neighbouring pieces of one kind come out as one.
    auto add = [&pieces](int from, int to, int kind) {
        if (from >= to) return;
        if (!pieces.empty() && pieces.back().kind == kind && pieces.back().column + pieces.back().count == from)
            pieces.back().count += to - from;
        else
            pieces.push_back({from, to - from, kind});
    };
    int c = first;
    // Start at the last run that begins at or before the first shown column.
    const auto from = std::upper_bound(segments.begin(), segments.begin() + std::max(runs, 0), first,
                                       [](int column, const Segment& s) { return column < s.start; });
    // The binary search needs segments sorted by start. With starts 0, 5, 12 and first 7 it lands
    // on index 2, and stepping back gives run 1, which covers column 7; the clamp handles a first
    // column before every run.
    const int firstRun = std::max(static_cast<int>(from - segments.begin()) - 1, 0);
    for (int k = firstRun; k < runs && c < end; ++k) {
        const int runEnd = k + 1 < static_cast<int>(segments.size()) ? segments[k + 1].start : alignLength;
        if (runEnd <= c) continue;
        // Fills a hole before the run, so the pieces cover the visible range without gaps.
        if (segments[k].start > c) add(c, std::min(segments[k].start, end), kPlainColumn);
        const int from = std::max(c, segments[k].start);
        const int to = std::min(runEnd, end);
        add(from, to, segments[k].kind);
        c = std::max(c, to);
    }
    add(c, end, kPlainColumn);
    return pieces;
}

std::string CellSlice(const std::string& text, int from, int count, const std::string* dotReference)
{
    std::string slice(std::max(count, 0), ' ');
    for (int k = 0; k < count; ++k) {
        const int c = from + k;
        // Columns outside the text, negative ones included, keep the blank the slice was filled
        // with.
        if (c < 0 || c >= static_cast<int>(text.size())) continue;
        char ch = text[c];
        if (dotReference && ch != '-' && c < static_cast<int>(dotReference->size()) && ch == (*dotReference)[c])
            ch = '.';
        slice[k] = ch;
    }
    return slice;
}
