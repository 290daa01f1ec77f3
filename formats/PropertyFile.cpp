// Reading the amino-acid property table.

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "formats/TextInput.h"
#include "workspace/DataCommon.h"

namespace {

constexpr std::size_t kPropertyLineLimit = 79;
constexpr int kStringMemoryError = 112;
constexpr const char* kReadErrorCaption = "Read Property ERROR";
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

// Ten values separated by spaces; a value that is missing is 0. False, with the value that
// cannot be taken (not finite or out of range), when one is bad.
bool ParseValues(const std::string& line, double* values, std::string& bad)
{
    const std::size_t end = std::min<std::size_t>(line.size(), 80);
    std::size_t pos = 0;
    for (int i = 0; i < kValuesPerLine; ++i) {
        while (pos < end && line[pos] == ' ') ++pos;
        const std::size_t start = pos;
        while (pos < end && line[pos] != ' ') ++pos;
        const auto value = CheckedLeadingDouble(std::string_view(line).substr(start, end - start));
        if (!value) {
            bad = line.substr(start, pos - start);
            return false;
        }
        values[i] = start < end ? *value : 0.0;
    }
    return true;
}

} // namespace

bool DataCommon::PropertyInMemory()
{
    TextFileReader file(propertyFile);
    if (file.notRegular()) ui.messageBox(kReadErrorCaption, NotRegularFileText(propertyFile), MsgIcon::None, MsgButtons::Ok);
    if (!file.isOpen()) {
        statusProperty = 0;
        propertyCount = 0;
        propertyNames.clear();
        propertyValues.clear();
        return true;
    }
    const int count = CountProperties(file);
    file.rewind();

    // Read aside first: a bad value leaves the properties in use as they were.
    std::vector<std::string> names;
    std::vector<std::array<double, kPropertyColumns>> table;
    try {
        names.reserve(static_cast<std::size_t>(count));
        table.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        // Running out of memory leaves the table in use as it was.
        Message(kStringMemoryError, kReadErrorCaption, MsgIcon::None);
        return false;
    }

    std::string line;
    int lineNumber = 0;
    auto next = [&] {
        ++lineNumber;
        return file.readLine(line, kPropertyLineLimit);
    };
    auto values = [&](double* into) {
        std::string bad;
        if (ParseValues(line, into, bad)) return true;
        ui.messageBox(kReadErrorCaption,
                      propertyFile + ", line " + std::to_string(lineNumber) + ": \"" + bad + "\" is not a valid value.",
                      MsgIcon::None, MsgButtons::Ok);
        return false;
    };
    for (int k = 0; k < count; ++k) {
        do {
            if (!next()) return false; // the file changed under us
        } while (!StartsRecord(line));
        std::string name = line.substr(0, kMaxNameLength);
        std::array<double, kPropertyColumns> row{};
        next(); // the letters of the columns
        next();
        if (!values(row.data())) return false;
        next();
        if (!values(row.data() + kValuesPerLine)) return false;
        row[kColumnB] = (row[kColumnD] + row[kColumnN]) / 2;
        row[kColumnZ] = (row[kColumnE] + row[kColumnQ]) / 2;
        names.push_back(std::move(name));
        table.push_back(row);
    }
    statusProperty = 0;
    propertyCount = count;
    propertyNames = std::move(names);
    propertyValues = std::move(table);
    return true;
}
