/*
 * Builds the JSON text of a run by string concatenation. RunJson writes the facts it is given and
 * hashes the input files, then has the results rendered as CSV and parsed back: the header line
 * supplies the keys and each later line becomes one object. Every string taken from outside goes
 * through JsonString, which keeps quotes and control characters from breaking the document.
 */
#include "tools/RunJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "analysis/ResultsCsv.h"
#include "analysis/Sha256.h"
#include "workspace/DataCommon.h"

namespace {

// The fields of one CSV line as RFC 4180 quotes them.
std::vector<std::string> CsvFields(const std::string& line)
{
    // Starts with one field, so an empty line gives one empty field and a trailing comma gives an
    // empty last one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote is one literal quote, and ++i skips its twin. The line
        // x,"a,""b""" gives the fields x and a,"b".
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

// A field of the table as a JSON value: a finite number as written, an empty field (no
// value) as null, true and false as themselves, anything else as a string.
std::string JsonValue(const std::string& field)
{
    if (field.empty()) return "null";
    if (field == "true" || field == "false") return field;
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the whole field, so 12a becomes a string. from_chars also accepts inf
    // and nan, which JSON cannot write as numbers; they end up as strings too.
    if (error == std::errc{} && end == field.data() + field.size() && std::isfinite(value)) return field;
    return JsonString(field);
}

// Splits at each separator and quotes every part: a;b becomes ["a", "b"]. An empty text gives an
// empty list, not a list with one empty string.
std::string JsonList(const std::string& joined, char separator)
{
    std::string list = "[";
    std::size_t start = 0;
    while (!joined.empty() && start <= joined.size()) {
        const std::size_t stop = std::min(joined.find(separator, start), joined.size());
        list += (list.size() > 1 ? ", " : "") + JsonString(joined.substr(start, stop - start));
        start = stop + 1;
    }
    return list + "]";
}

// The equivalent fits of a row: a list of factor lists.
std::string JsonFitLists(const std::string& joined)
{
    // Split here first, then at ';' by JsonList: "a;b | c" becomes [["a", "b"], ["c"]].
    static const std::string kBetweenFits = " | ";
    std::string list = "[";
    for (std::size_t start = 0; !joined.empty() && start <= joined.size();) {
        const std::size_t stop = std::min(joined.find(kBetweenFits, start), joined.size());
        list += (list.size() > 1 ? ", " : "") + JsonList(joined.substr(start, stop - start), ';');
        start = stop + kBetweenFits.size();
    }
    return list + "]";
}

// The kept results, one object a line, from the CSV table of the workspace.
std::string ResultsArray(DataCommon& data)
{
    const std::string table = ResultsCsv(data);
    std::vector<std::vector<std::string>> lines;
    for (std::size_t start = 0; start < table.size();) {
        // Fields hold no line break: numbers and factor names.
        const std::size_t stop = table.find("\r\n", start);
        lines.push_back(CsvFields(table.substr(start, stop - start)));
        // A last line without a line break runs to the end of the table and ends the loop.
        start = stop == std::string::npos ? table.size() : stop + 2;
    }
    std::string array = "[";
    for (std::size_t r = 1; r < lines.size(); ++r) {
        array += r > 1 ? ",\n    {" : "\n    {";
        // Bounded by both lines, so a row shorter than the header just lacks its last keys.
        for (std::size_t c = 0; c < lines[0].size() && c < lines[r].size(); ++c) {
            const std::string& name = lines[0][c];
            array += (c > 0 ? ", " : "") + JsonString(name) + ": " +
                     (name == "factors"           ? JsonList(lines[r][c], ';')
                      : name == "equivalent_fits" ? JsonFitLists(lines[r][c])
                                                  : JsonValue(lines[r][c]));
        }
        array += "}";
    }
    return array + (lines.size() > 1 ? "\n  ]" : "]");
}

// An input that was not used is null as a whole; one whose hash could not be obtained keeps its
// path and has a null sha256.
std::string InputFile(const std::string& path)
{
    if (path.empty()) return "null";
    const auto hash = FileSha256Hex(path);
    return "{\"path\": " + JsonString(path) + ", \"sha256\": " + (hash ? JsonString(*hash) : "null") + "}";
}

} // namespace

std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for
        // control characters; as unsigned they are 0x80 or more and are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string RunJson(DataCommon& data, const RunJsonFacts& facts)
{
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S%z", &facts.now);
    std::string settings = "[";
    for (const std::string& setting : facts.settings) settings += (settings.size() > 1 ? ", " : "") + JsonString(setting);
    settings += "]";

    std::string json = "{\n";
    json += "  \"provenance\": {\"program\": " + JsonString(facts.program) + ", \"version\": " +
            JsonString(KelmorVersion()) + ", \"date\": " + JsonString(date) + ",\n";
    json += "    \"call\": " + JsonString(facts.call) + ", \"settings\": " + settings + ",\n";
    json += "    \"family\": " + InputFile(facts.inputs.familyFile) + ",\n";
    json += "    \"properties\": " + InputFile(facts.inputs.propertyFile) + ",\n";
    json += "    \"structure\": " + InputFile(facts.inputs.structureFile) + "},\n";
    json += "  \"complete\": " + std::string(facts.complete ? "true" : "false") + ",\n";
    json += "  \"combinations\": " + std::to_string(facts.combinations) + ",\n";
    json += "  \"total\": " + CsvNumber(facts.total) + ",\n";
    // Without permutations the seed had no effect on them, so it is written as null.
    json += "  \"permutations\": " + std::to_string(facts.permutations) + ", \"seed\": " +
            (facts.permutations > 0 ? std::to_string(facts.seed) : "null") + ",\n";
    // The key is left out entirely when no nested validation was done, so a reader must test for
    // it.
    if (data.results().nestedValidation.Done())
        json += "  \"cross_validation\": {\"folds\": " + std::to_string(data.results().nestedValidation.folds) + ", \"seed\": " +
                std::to_string(data.results().nestedValidation.seed) + ", \"nested_q2\": " + JsonValue(CsvNumber(data.results().nestedValidation.q2)) +
                "},\n";
    json += "  \"kept\": " + std::to_string(data.results().count) + ",\n";
    json += "  \"results\": " + ResultsArray(data) + "\n}\n";
    return json;
}
