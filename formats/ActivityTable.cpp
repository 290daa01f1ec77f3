/*
 * Reads a delimited text table into rows and applies them to the family's proteins by name.
 * ImportActivityTable first has ReadActivityTable parse and check the whole file: the header line
 * decides the separator and the column positions, and Fields then splits each later line with that
 * same separator. An error travels back as text in the table, with its rows cleared, and the
 * import shows it. Matches are held as indexes into the family, and the new values are gathered in
 * full lists before the two setters run, so a refusal leaves the family as it was.
 */
#include "formats/ActivityTable.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "formats/FamilyFormat.h"
#include "formats/TextInput.h"
#include "workspace/DataCommon.h"

namespace {

constexpr const char* kCaption = "Import Activities";
constexpr std::size_t kNamesListed = 20;

std::string Lowered(std::string_view text)
{
    std::string out(TrimmedText(text));
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

char SeparatorOf(const std::string& header)
{
    if (header.find('\t') != std::string::npos) return '\t';
    if (header.find(';') != std::string::npos && header.find(',') == std::string::npos) return ';';
    return ',';
}

// The fields of a line; nullopt when a quoted field does not end on the line.
std::optional<std::vector<std::string>> Fields(const std::string& line, char separator)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                // Steps over the second quote of the pair, which would otherwise be taken as the
                // closing one: "a""b" yields a"b.
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && TrimmedText(fields.back()).empty()) {
            // Blanks before an opening quote are dropped. A quote after other text does not open a
            // quoted field and is kept as a plain character, so 5"x stays 5"x.
            fields.back().clear();
            quoted = true;
        } else if (c == separator) {
            // A separator at the end of the line still opens a field, so "a," gives two fields,
            // the second empty.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

std::string ListOf(const std::vector<std::string>& names)
{
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kNamesListed; ++i) out += (i ? ", " : "") + names[i];
    // With 23 names the first 20 are written out, followed by "and 3 more".
    if (names.size() > kNamesListed) out += " and " + std::to_string(names.size() - kNamesListed) + " more";
    return out;
}

} // namespace

ActivityTable ReadActivityTable(const std::string& path)
{
    ActivityTable table;
    TextFileReader file(path);
    if (!file.isOpen()) {
        table.error = file.notRegular() ? NotRegularFileText(path) : "cannot read " + path;
        return table;
    }
    // Clears the rows already read, so a table with an error never carries part of its data, and
    // returns a copy that the caller can return directly.
    auto fail = [&](int line, const std::string& what) {
        table.error = path + ", line " + std::to_string(line) + ": " + what;
        table.rows.clear();
        return table;
    };

    std::string line;
    int number = 0;
    bool headed = false;
    // headed is tested before readLine, so the loop stops without consuming the first data line.
    // Blank lines are counted too, which keeps the reported line numbers true to the file.
    while (!headed && file.readLine(line, kFamilyLineLimit)) {
        ++number;
        headed = !TrimmedText(line).empty();
    }
    if (!headed) return fail(number + 1, "a header line expected, found the end of the file.");
    // Must come before the header is split, or the mark would stick to the first column's name and
    // that column would not be found.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);

    const char separator = SeparatorOf(line);
    const auto header = Fields(line, separator);
    if (!header) return fail(number, "a quoted header is not closed.");
    std::map<std::string, std::size_t> columnOf;
    // emplace keeps the entry already there, so of two columns with the same header the leftmost
    // is used.
    for (std::size_t i = 0; i < header->size(); ++i) columnOf.emplace(Lowered((*header)[i]), i);
    if (!columnOf.contains("name") || !columnOf.contains("activity"))
        return fail(number, "the header must name a \"name\" column and an \"activity\" column (a \"group\" column may follow).");
    const std::size_t nameColumn = columnOf["name"];
    const std::size_t activityColumn = columnOf["activity"];
    const bool hasGroup = columnOf.contains("group");
    // The 0 is only a filler; groupColumn is read solely when hasGroup is true.
    const std::size_t groupColumn = hasGroup ? columnOf["group"] : 0;

    std::map<std::string, int> lineOf;
    while (file.readLine(line, kFamilyLineLimit)) {
        ++number;
        if (TrimmedText(line).empty()) continue;
        const auto fields = Fields(line, separator);
        if (!fields) return fail(number, "a quoted field is not closed.");
        // A line with fewer fields than the header reads as empty cells instead of running past
        // the end of the vector.
        auto cell = [&](std::size_t column) { return column < fields->size() ? (*fields)[column] : std::string(); };
        ActivityRow row;
        row.line = number;
        row.name = std::string(TrimmedText(cell(nameColumn)));
        if (row.name.empty()) return fail(number, "a protein name expected in the \"name\" column, found an empty cell.");
        // When the name is already present, emplace leaves the old entry and returns it, so
        // at->second is the line of its first use.
        if (const auto [at, added] = lineOf.emplace(row.name, number); !added)
            return fail(number, row.name + " is named twice (first at line " + std::to_string(at->second) + ").");
        const auto activity = WholeDouble(cell(activityColumn));
        if (!activity) return fail(number, "the activity of " + row.name + " is not a number: \"" + cell(activityColumn) + "\".");
        row.activity = *activity;
        if (hasGroup) {
            row.group = WholeInt(cell(groupColumn));
            if (!row.group)
                return fail(number, "the group of " + row.name + " is not a whole number: \"" + cell(groupColumn) + "\".");
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

bool ImportActivityTable(DataCommon& data, const std::string& path)
{
    const ActivityTable table = ReadActivityTable(path);
    if (!table.error.empty()) {
        data.ui.messageBox(kCaption, table.error, MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    // A multimap, because the family may hold several proteins of one name; equal_range below then
    // tells none, one and several apart.
    std::multimap<std::string, int> proteinsNamed;
    for (int i = 0; i < data.family().seqCount; ++i) proteinsNamed.emplace(data.family().seq[i].name, i);

    // Every match is found before anything changes.
    std::vector<std::pair<int, const ActivityRow*>> matches;
    std::vector<std::string> unknown;
    std::vector<bool> named(static_cast<std::size_t>(std::max(data.family().seqCount, 0)), false);
    for (const ActivityRow& row : table.rows) {
        const auto [first, last] = proteinsNamed.equal_range(row.name);
        if (first == last) {
            unknown.push_back(row.name);
            continue;
        }
        // A repeated name in the family stops the import only if the table uses it, since the
        // activity could belong to either protein.
        if (std::next(first) != last) {
            data.ui.messageBox(kCaption,
                               path + ", line " + std::to_string(row.line) + ": the family holds " +
                                   std::to_string(std::distance(first, last)) + " proteins named " + row.name +
                                   "; nothing was imported.",
                               MsgIcon::Stop, MsgButtons::Ok);
            return false;
        }
        // The row pointer stays valid because table is const and lives until the function returns.
        matches.emplace_back(first->second, &row);
        named[static_cast<std::size_t>(first->second)] = true;
    }
    std::vector<std::string> missing;
    for (int i = 0; i < data.family().seqCount; ++i)
        if (!named[static_cast<std::size_t>(i)]) missing.push_back(data.family().seq[i].name);

    std::vector<double> activities;
    std::vector<int> groups;
    // Starts from the current values, so proteins without a match get their own back. With
    // activities 1 and 2 and a table giving only the second protein 5, the list becomes 1, 5.
    for (int i = 0; i < data.family().seqCount; ++i) {
        activities.push_back(data.family().seq[i].activity);
        groups.push_back(data.family().seq[i].group);
    }
    for (const auto& [index, row] : matches) {
        activities[static_cast<std::size_t>(index)] = row->activity;
        // Without a group column row->group is empty and the current group stands.
        if (row->group) groups[static_cast<std::size_t>(index)] = *row->group;
    }
    data.SetActivities(activities);
    data.SetGroups(groups);
    // Stays silent when every name on both sides found its partner.
    if (!unknown.empty() || !missing.empty()) {
        std::string text = std::to_string(matches.size()) + " of " + std::to_string(data.family().seqCount) +
                           " proteins took their activity from " + path + ".";
        if (!unknown.empty())
            text += "\nNo protein is named as in the table: " + ListOf(unknown) + " (" + std::to_string(unknown.size()) + ").";
        if (!missing.empty())
            text += "\nNot in the table, unchanged: " + ListOf(missing) + " (" + std::to_string(missing.size()) + ").";
        data.ui.messageBox(kCaption, text, MsgIcon::Information, MsgButtons::Ok);
    }
    // False when no name matched, even though the table itself was read without error.
    return !matches.empty();
}
