#pragma once
// The spatial neighbour search into a caller's marks, for callers that must leave the
// workspace's neighbourFlags alone (several threads computing spatial sites at once).

#include <vector>

class DataCommon;

// Marks in flags (one entry per column, sized as neighbourFlags) the columns near the frame
// [begin, end) in space, in the current atom mode (showAtoms); marks are only added, marked
// columns are not examined. Reads the workspace only.
void SearchNeighboursInto(const DataCommon& dc, int begin, int end, std::vector<int>& flags);
