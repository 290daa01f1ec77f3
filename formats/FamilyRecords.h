#pragma once
// The data lines of a native family file, read in order and checked as they come. The
// format has no keys: a record is four lines taken by position, so one missing or extra
// line would shift every later record into the wrong fields. Each line is therefore
// checked for what its position expects (a name, a row of residues, a number, a whole
// number); the first line that does not fit stops the reading with the file, the line
// and what was expected there.

#include <array>
#include <string>

#include "formats/TextInput.h"

struct FamilyHeader {
    std::string structureFile;
    std::array<int, 8> branchFlags{};
    std::string structSeq;
};

struct FamilyRecord {
    std::string name;
    std::string aligned; // as in the file, '.' and all
    double activity = 0.0;
    int group = 0;
};

class FamilyRecordReader {
public:
    // Reads `file` from its start; `path` names it in the messages.
    FamilyRecordReader(TextFileReader& file, std::string path) : file_(file), path_(std::move(path)) {}

    // The three lines before the records; missing ones are empty. False when the chain
    // line holds something else than whole numbers.
    bool readHeader(FamilyHeader& header);
    // The next record. False at the end of the records: error() is empty when the file
    // ended cleanly (blank lines after the last record are allowed), and otherwise says
    // which line does not fit.
    bool next(FamilyRecord& record);
    const std::string& error() const { return error_; }

private:
    // The next line that is not a comment, with its number; false at the end of the file.
    bool dataLine();
    bool expected(const std::string& what, bool atEnd);

    TextFileReader& file_;
    std::string path_;
    std::string line_;
    int lineNumber_ = 0;
    std::string error_;
};
