/*
 * Turns the lines of a one-alignment Stockholm file into parallel lists of names and rows. One
 * pass collects stretches up to "//"; the checks after it refuse trailing text and uneven rows.
 */
#include "plugins/stock/StockholmAlignment.h"

#include <algorithm>
#include <map>

#include "plugins/common/TextFunctions.h"

namespace plugin {

ParsedAlignment ParseStockholm(const std::vector<std::string>& lines)
{
    ParsedAlignment alignment;

    std::map<std::string, std::size_t> indexOf;
    std::size_t i = 1;
    bool ended = false;
    for (; i < lines.size(); ++i) {
        const std::string_view line = DelTrailSpace(lines[i]);
        if (line.empty() || line.starts_with('#')) continue;
        if (line == "//") {
            ended = true;
            break;
        }
        // A line without a blank is all name, which leaves the rest empty and is refused below.
        const std::size_t blank = std::min(line.find_first_of(" \t"), line.size());
        const std::string name(line.substr(0, blank));
        const std::string_view rest = DelLeadSpace(line.substr(blank));
        if (rest.empty()) return RefusedAlignment(i, "the aligned residues of " + name + " expected after its name.");
        if (rest.find_first_of(" \t") != std::string_view::npos)
            return RefusedAlignment(i, "a name and its residues expected, found more than two words.");
        // For a known name emplace keeps the old index, so "a AC-" and a later "a GT" join as
        // "AC-GT" in one row.
        const auto [at, added] = indexOf.emplace(name, alignment.names.size());
        if (added) {
            alignment.names.push_back(name);
            alignment.rows.emplace_back();
        }
        alignment.rows[at->second] += rest;
    }
    if (!ended) return RefusedAlignment(lines.size(), "the end of the alignment (\"//\") expected, found the end of the file.");
    // Keeps the position of "//" for the length error, as the next loop moves i on.
    const std::size_t end = i;
    for (++i; i < lines.size(); ++i)
        if (!DelTrailSpace(lines[i]).empty())
            return RefusedAlignment(i, "the file holds more than one alignment; only files of one alignment are read.");
    const auto& rows = alignment.rows;
    if (!std::all_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.size() == rows.front().size(); }))
        return RefusedAlignment(end, "the sequences of the alignment are not all of the same length.");
    return alignment;
}

} // namespace plugin
