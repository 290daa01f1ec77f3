#include "formats/FamilyRecords.h"

#include <algorithm>
#include <cctype>

#include "formats/FamilyFormat.h"

namespace {

bool IsBlank(std::string_view text)
{
    return TrimmedText(text).empty();
}

// A row of residues holds neither digits nor blanks: a number or a name with a blank
// in its place means the record has moved by a line.
bool IsResidueRow(std::string_view text)
{
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c));
    });
}

// What was found, as shown in a message: long lines are cut.
std::string Found(const std::string& line)
{
    if (IsBlank(line)) return "an empty line";
    constexpr std::size_t kShown = 40;
    return "\"" + (line.size() > kShown ? line.substr(0, kShown) + "..." : line) + "\"";
}

} // namespace

bool FamilyRecordReader::dataLine()
{
    while (file_.readLine(line_, kFamilyLineLimit)) {
        ++lineNumber_;
        if (!line_.starts_with("//")) return true;
    }
    line_.clear();
    return false;
}

bool FamilyRecordReader::expected(const std::string& what, bool atEnd)
{
    error_ = path_ + ", line " + std::to_string(lineNumber_ + (atEnd ? 1 : 0)) + ": " + what + " expected, found " +
             (atEnd ? std::string("the end of the file") : Found(line_)) + ".";
    return false;
}

bool FamilyRecordReader::readHeader(FamilyHeader& header)
{
    header = FamilyHeader{};
    if (!dataLine()) return true;
    header.structureFile = line_;
    if (!dataLine()) return true;
    // Eight whole numbers separated by blanks; those the line does not hold are 0.
    std::string_view rest = line_;
    for (int& flag : header.branchFlags) {
        rest = TrimmedText(rest);
        if (rest.empty()) break;
        const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
        const auto value = WholeInt(rest.substr(0, end));
        if (!value) return expected("the chains of the structure (whole numbers)", false);
        flag = *value;
        rest.remove_prefix(end);
    }
    if (!dataLine()) return true;
    header.structSeq = line_;
    return true;
}

bool FamilyRecordReader::next(FamilyRecord& record)
{
    // Blank lines after the last record are allowed; before another record they are not.
    int firstBlank = 0;
    bool more = dataLine();
    while (more && IsBlank(line_)) {
        if (firstBlank == 0) firstBlank = lineNumber_;
        more = dataLine();
    }
    if (!more) return false;
    if (firstBlank != 0) {
        lineNumber_ = firstBlank;
        line_.clear();
        return expected("the name of a protein", false);
    }
    record.name = NameFromLine(line_);

    const std::string of = " of " + record.name;
    if (!dataLine()) return expected("the aligned sequence" + of, true);
    std::string_view row = line_;
    while (!row.empty() && std::isspace(static_cast<unsigned char>(row.back()))) row.remove_suffix(1);
    if (!IsResidueRow(row)) return expected("the aligned sequence" + of, false);
    record.aligned = row;

    if (!dataLine()) return expected("the activity" + of, true);
    const auto activity = WholeDouble(line_);
    if (!activity) return expected("the activity" + of + " (a number)", false);
    record.activity = *activity;

    if (!dataLine()) return expected("the group" + of, true);
    const auto group = WholeInt(line_);
    if (!group) return expected("the group" + of + " (a whole number)", false);
    record.group = *group;
    return true;
}
