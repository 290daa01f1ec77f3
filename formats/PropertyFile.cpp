// Reading the amino-acid property table.
//
// A record is a name line, a line of column letters and two lines of ten values. Files
// written by hand or by spreadsheets break that layout in ways that must not shift the
// records: blank lines inside a record or double line spacing (blank lines are skipped),
// values separated by tabs (any blank separates), lines of any length (read whole), and a
// missing letter line (a record whose first line after the name holds values and whose
// third is no value line). Whatever still does not fit is refused with its line.

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "formats/FamilyFormat.h"
#include "formats/NameCut.h"
#include "formats/TextInput.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kStringMemoryError = 112;
constexpr const char* kReadErrorCaption = "Read Property ERROR";
constexpr std::size_t kValuesPerLine = 10;
constexpr int kColumnB = 20; // (D + N) / 2
constexpr int kColumnZ = 21; // (E + Q) / 2
constexpr int kColumnD = 2, kColumnE = 3, kColumnN = 11, kColumnQ = 13;

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsBlankLine(const std::string& line)
{
    return TrimmedText(line).empty();
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsBlankChar(line[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && !IsBlankChar(line[pos])) ++pos;
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
    return words;
}

// A line that starts like a line of values (its first word is a number).
bool IsValueLine(const std::string& line)
{
    const auto words = Words(line);
    return !words.empty() && WholeDouble(words.front()).has_value();
}

struct Line {
    std::string text;
    int number = 0;
};

class PropertyParser {
public:
    PropertyParser(std::vector<Line> lines, std::string path) : lines_(std::move(lines)), path_(std::move(path)) {}

    // False with error() when a line does not fit.
    bool parse(std::vector<std::string>& names, std::vector<std::array<double, kPropertyColumns>>& table)
    {
        std::size_t next = 0;
        while (nextName(next)) {
            const std::string name = lines_[next].text;
            const int nameLine = lines_[next].number;
            ++next;
            // The lines of the record after its name; blank lines skipped.
            std::vector<std::size_t> body;
            for (std::size_t i = next; i < lines_.size() && body.size() < 3; ++i)
                if (!IsBlankLine(lines_[i].text)) body.push_back(i);
            // Without its letter line a record has its values right after the name.
            const bool noLetters = !body.empty() && IsValueLine(lines_[body[0]].text) &&
                                   (body.size() < 3 || !IsValueLine(lines_[body[2]].text));
            std::size_t at = noLetters ? 0 : 1;
            std::array<double, kPropertyColumns> row{};
            for (std::size_t half = 0; half < 2; ++half, ++at) {
                const char* columns = half == 0 ? "A C D E F G H I K L" : "M N P Q R S T V W Y";
                const std::string what = "the values of " + name + " for " + columns;
                if (at >= body.size())
                    return fail(body.empty() ? nameLine + 1 : lines_[body.back()].number + 1, what, nullptr);
                if (!values(lines_[body[at]], what, row.data() + half * kValuesPerLine)) return false;
                next = body[at] + 1;
            }
            row[kColumnB] = (row[kColumnD] + row[kColumnN]) / 2;
            row[kColumnZ] = (row[kColumnE] + row[kColumnQ]) / 2;
            names.push_back(CutName(name, kMaxNameLength));
            table.push_back(row);
        }
        return error_.empty();
    }

    const std::string& error() const { return error_; }

private:
    // Moves `next` to the next name line: lines that are blank or begin with a blank stand
    // between records, unless they hold values (a record with a line too many).
    bool nextName(std::size_t& next)
    {
        for (; next < lines_.size(); ++next) {
            const std::string& text = lines_[next].text;
            if (IsBlankLine(text)) continue;
            if (IsValueLine(text)) return fail(lines_[next].number, "the name of a property", &text);
            if (!IsBlankChar(text.front())) return true;
        }
        return false;
    }

    bool values(const Line& line, const std::string& what, double* into)
    {
        const auto words = Words(line.text);
        if (words.empty() || !WholeDouble(words.front())) return fail(line.number, what, &line.text);
        if (words.size() > kValuesPerLine) return fail(line.number, what + " (ten at most)", &line.text);
        // A line with fewer values gives 0 for the missing ones.
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto value = WholeDouble(words[i]);
            if (!value) {
                error_ = path_ + ", line " + std::to_string(line.number) + ": \"" + std::string(words[i]) +
                         "\" is not a valid value.";
                return false;
            }
            into[i] = *value;
        }
        return true;
    }

    bool fail(int number, const std::string& what, const std::string* found)
    {
        constexpr std::size_t kShown = 40;
        std::string shown = "the end of the file";
        if (found) shown = "\"" + (found->size() > kShown ? found->substr(0, kShown) + "..." : *found) + "\"";
        error_ = path_ + ", line " + std::to_string(number) + ": " + what + " expected, found " + shown + ".";
        return false;
    }

    std::vector<Line> lines_;
    std::string path_;
    std::string error_;
};

} // namespace

bool DataCommon::PropertyInMemory()
{
    TextFileReader file(properties_.file);
    if (file.notRegular()) ui.messageBox(kReadErrorCaption, NotRegularFileText(properties_.file), MsgIcon::None, MsgButtons::Ok);
    if (!file.isOpen()) {
        settings_.statusProperty = 0;
        properties_.count = 0;
        properties_.names.clear();
        properties_.values.clear();
        return true;
    }

    // Read aside first: a file that does not fit leaves the properties in use as they were.
    std::vector<std::string> names;
    std::vector<std::array<double, kPropertyColumns>> table;
    std::string error;
    try {
        std::vector<Line> lines;
        std::string text;
        for (int number = 1; file.readLine(text, kFamilyLineLimit); ++number) lines.push_back({text, number});
        PropertyParser parser(std::move(lines), properties_.file);
        if (!parser.parse(names, table)) error = parser.error();
    } catch (const std::bad_alloc&) {
        Message(kStringMemoryError, kReadErrorCaption, MsgIcon::None);
        return false;
    }
    if (!error.empty()) {
        ui.messageBox(kReadErrorCaption, error, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    settings_.statusProperty = 0;
    properties_.count = static_cast<int>(names.size());
    properties_.names = std::move(names);
    properties_.values = std::move(table);
    return true;
}
