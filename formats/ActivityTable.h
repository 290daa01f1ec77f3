#pragma once
// Activities from a table, as a spreadsheet or a script writes it: CSV or TSV with a
// header line. The columns are chosen by their header (case and blanks around it ignored):
//   "name"      the protein's name, matched exactly to the names of the family;
//   "activity"  its activity, a number ("1.5", "-2", "1.5e-7");
//   "group"     optional: its group, a whole number (1 active, 0 grayed).
// Other columns are ignored. The separator is a tab when the header holds one, else ';'
// when it holds one and no ',', else ','. A field may be quoted ("a, b"; "" for a quote
// inside it); a UTF-8 byte-order mark before the header is skipped; blank lines are skipped.
// A cell that is not a number where one belongs ("NA", "n.d.", "", "<3.3", "3,3") is
// refused with its line: a table is taken whole or not at all.

#include <optional>
#include <string>
#include <vector>

class DataCommon;

struct ActivityRow {
    std::string name;
    double activity = 0.0;
    std::optional<int> group; // only when the table has a group column
    int line = 0;
};

struct ActivityTable {
    std::vector<ActivityRow> rows;
    std::string error; // "FILE, line N: ..." when the table cannot be taken
};

ActivityTable ReadActivityTable(const std::string& path);

// Sets the activities (and with a group column the groups) of the proteins the table at
// `path` names. Nothing changes when the table cannot be read, names a protein twice, or
// names a protein that the family holds more than once; the message says why. Otherwise
// the table's names that match no protein and the proteins it does not name are listed
// (they keep their values). True when the proteins were changed.
bool ImportActivityTable(DataCommon& data, const std::string& path);
