#pragma once
// Geometry of the sequence window and what its cells show, free of any drawing library:
// the column positions, the activity text by column width, the colour runs of the
// visible columns and the differ-mode dots.

#include <string>
#include <vector>

#include "workspace/Types.h"

// Pixel positions of the window's columns and how many cells fit.
struct SeqColumns {
    int posNames = 0;  // x of the name column
    int posAct = 0;    // x of the activity column
    int posGr = 0;     // x of the group column
    int posSeq = 0;    // x of the first alignment column
    int nColInWin = 0; // alignment columns that fit
    int nRowInWin = 0; // protein rows that fit (the structure row comes below them)
};

// W and H are the cell width and height; widths are in characters. The pixels left over
// when the client width is divided into whole cells go before the alignment, so the last
// column ends flush with the right edge.
SeqColumns ComputeSeqColumns(int charWidth, int charHeight, int nameWidth, int activityWidth, int clientWidth,
                             int clientHeight);

// The activity as the activity column shows it for a width of 0..9 characters (empty for 0).
std::string FormatActivity(double activity, int activityWidth);

// A piece of one colour run inside the visible columns.
struct RunPiece {
    int column = 0; // first column
    int count = 0;  // columns
    int kind = kPlainColumn;
    bool operator==(const RunPiece&) const = default;
};

// The colour runs covering columns firstCol .. firstCol+maxColumns-1, cut to the alignment.
// Columns the run table does not cover (a table not yet rebuilt after an edit) are plain.
std::vector<RunPiece> VisibleRuns(const std::vector<Segment>& segments, int segmentCount, int alignLength,
                                  int firstCol, int maxColumns);

// count characters of text from column `from` (blanks past its end); with dots, every
// character that is not a gap and equals the reference's character in that column shows
// as '.', the way the differ display shows it.
std::string CellSlice(const std::string& text, int from, int count, const std::string* dotReference = nullptr);
