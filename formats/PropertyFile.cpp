// Reading the amino-acid property table.

#include <algorithm>
#include <array>
#include <new>
#include <vector>
#include <string>

#include "formats/TextInput.h"
#include "workspace/DataCommon.h"

namespace {

constexpr std::size_t kPropertyLineLimit = 79;
constexpr int kStringMemoryError = 112;
constexpr int kValuesPerLine = 10;
constexpr int kColumnB = 20; // (D + N) / 2
constexpr int kColumnZ = 21; // (E + Q) / 2
constexpr int kColumnD = 2, kColumnE = 3, kColumnN = 11, kColumnQ = 13;

bool StartsRecord(const std::string& line)
{
    return !line.empty() && line[0] != ' ';
}

// Complete records (a name line and three more lines) before the end of the file.
int CountProperties(TextFileReader& file)
{
    int count = 0;
    std::string line;
    while (file.readLine(line, kPropertyLineLimit)) {
        if (!StartsRecord(line)) continue;
        int more = 0;
        while (more < 3 && file.readLine(line, kPropertyLineLimit)) ++more;
        if (more < 3) break;
        ++count;
    }
    return count;
}

// Ten values separated by spaces; a value that is missing is 0.
void ParseValues(const std::string& line, double* values)
{
    const std::size_t end = std::min<std::size_t>(line.size(), 80);
    std::size_t pos = 0;
    for (int i = 0; i < kValuesPerLine; ++i) {
        while (pos < end && line[pos] == ' ') ++pos;
        values[i] = pos < end ? LeadingDouble(std::string_view(line).substr(pos, end - pos)) : 0.0;
        while (pos < end && line[pos] != ' ') ++pos;
    }
}

// Complete records of the file, in order.
void ReadProperties(TextFileReader& file, std::vector<std::string>& names,
                    std::vector<std::array<double, kPropertyColumns>>& table)
{
    const int count = CountProperties(file);
    file.rewind();
    names.reserve(static_cast<std::size_t>(count));
    table.reserve(static_cast<std::size_t>(count));

    std::string line;
    for (int k = 0; k < count; ++k) {
        do {
            if (!file.readLine(line, kPropertyLineLimit)) return; // the file changed under us
        } while (!StartsRecord(line));
        std::string name = line.substr(0, kMaxNameLength);
        std::array<double, kPropertyColumns> values{};
        file.readLine(line, kPropertyLineLimit); // the letters of the columns
        file.readLine(line, kPropertyLineLimit);
        ParseValues(line, values.data());
        file.readLine(line, kPropertyLineLimit);
        ParseValues(line, values.data() + kValuesPerLine);
        values[kColumnB] = (values[kColumnD] + values[kColumnN]) / 2;
        values[kColumnZ] = (values[kColumnE] + values[kColumnQ]) / 2;
        names.push_back(std::move(name));
        table.push_back(values);
    }
}

} // namespace

void DataCommon::PropertyInMemory()
{
    TextFileReader file(propertyFile);
    if (!file.isOpen()) {
        statusProperty = 0;
        propertyCount = 0;
        propertyNames.clear();
        propertyValues.clear();
        return;
    }
    // The table is read aside and taken over at the end, so running out of memory
    // part way leaves the table in use as it was.
    std::vector<std::string> names;
    std::vector<std::array<double, kPropertyColumns>> table;
    try {
        ReadProperties(file, names, table);
    } catch (const std::bad_alloc&) {
        Message(kStringMemoryError, "Read Property ERROR", MsgIcon::None);
        return;
    }
    statusProperty = 0;
    propertyCount = static_cast<int>(names.size());
    propertyNames = std::move(names);
    propertyValues = std::move(table);
}
