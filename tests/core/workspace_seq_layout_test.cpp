#include <gtest/gtest.h>

#include "workspace/SeqLayout.h"

TEST(SeqLayout, ColumnsFollowTheWidthsAndEndFlushRight)
{
    // W = 8, H = 16, names 10 and activities 5 characters, client 645 x 200.
    const SeqColumns c = ComputeSeqColumns(8, 16, 10, 5, 645, 200);
    EXPECT_EQ(c.posNames, 8);
    EXPECT_EQ(c.posAct, 8 + 11 * 8);
    EXPECT_EQ(c.posGr, c.posAct + 6 * 8);
    EXPECT_EQ(c.posSeq, c.posGr + 16 + 645 % 8);
    EXPECT_EQ((645 - c.posSeq) % 8, 0);
    EXPECT_EQ(c.nColInWin, (645 - c.posSeq) / 8);
    EXPECT_EQ(c.nRowInWin, 200 / 16 - 3); // 12.5 - 3 truncated
}

TEST(SeqLayout, TinyWindowsFitNothing)
{
    // Zero widths still leave one separator character per column.
    const SeqColumns zero = ComputeSeqColumns(8, 16, 0, 0, 400, 400);
    EXPECT_EQ(zero.posGr - zero.posAct, 8);
    EXPECT_EQ(zero.posAct - zero.posNames, 8);

    const SeqColumns narrow = ComputeSeqColumns(8, 16, 10, 5, 100, 40);
    EXPECT_EQ(narrow.nColInWin, 0);
    EXPECT_LE(narrow.nRowInWin, 0);
    EXPECT_EQ(ComputeSeqColumns(8, 16, 10, 5, 100, 50).nRowInWin, 0); // 3.125 - 3
}

TEST(SeqLayout, ActivityFormatByWidth)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {0, ""},         {1, "3"},        {2, " 3"},        {3, "  3"},        {4, " 3.1"},
        {5, " 3.14"},    {6, "  3.14"},   {7, "   3.14"},   {8, "   3.142"},   {9, "   3.1416"},
        {10, ""},        {-1, ""},
    };
    for (const auto& [width, text] : cases) EXPECT_EQ(FormatActivity(3.14159, width), text) << width;
}

TEST(SeqLayout, VisibleRunsStartAtTheFirstShownColumn)
{
    // Plain 0..4, a site 5..9, the current site 10..11, plain 12..19; closing entry at 20.
    const std::vector<Segment> segments = {{0, 1}, {5, 2}, {10, 3}, {12, 1}, {20, 1}};
    EXPECT_EQ(VisibleRuns(segments, 4, 20, 0, 8), (std::vector<RunPiece>{{0, 5, 1}, {5, 3, 2}}));
    // Scrolled exactly onto a run's first column: that run from its start in its own kind.
    EXPECT_EQ(VisibleRuns(segments, 4, 20, 10, 4), (std::vector<RunPiece>{{10, 2, 3}, {12, 2, 1}}));
    // Inside a run, and cut at the alignment's end.
    EXPECT_EQ(VisibleRuns(segments, 4, 20, 7, 100),
              (std::vector<RunPiece>{{7, 3, 2}, {10, 2, 3}, {12, 8, 1}}));
    EXPECT_TRUE(VisibleRuns(segments, 4, 20, 20, 10).empty());
    // A table built for a shorter alignment leaves the new columns plain.
    EXPECT_EQ(VisibleRuns(segments, 4, 24, 18, 10), (std::vector<RunPiece>{{18, 6, 1}}));
    EXPECT_EQ(VisibleRuns({}, 0, 6, 0, 10), (std::vector<RunPiece>{{0, 6, 1}}));
}

TEST(SeqLayout, CellSliceShowsDotsOnlyForEqualResidues)
{
    const std::string reference = "AC-DEF";
    EXPECT_EQ(CellSlice("AC-DxF", 0, 6, &reference), "..-.x.");
    EXPECT_EQ(CellSlice("aG-DEF", 1, 4, &reference), "G-..");
    EXPECT_EQ(CellSlice("AC-DEF", 4, 4), "EF  "); // past the end: blanks
    EXPECT_EQ(CellSlice("AC", 0, 0), "");
}
