/*
 * Splits PDB text into lines and cuts fixed-width fields out of them. A caller reads a line into
 * its own string, then asks it for single columns, column ranges or coordinates. Both range and
 * coordinate reads go through PdbColumn, so a truncated line yields blanks instead of an
 * out-of-range access.
 */
#include "struct3d/PdbLine.h"

#include <cctype>
#include <charconv>

bool ReadPdbLine(std::istream& in, std::string& line)
{
    line.clear();
    // Reading from the buffer directly leaves the stream's state flags untouched, so only the
    // return value tells the end. A last line without a line end still returns true.
    std::streambuf* buffer = in.rdbuf();
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) return false;
    while (c != std::char_traits<char>::eof() && c != '\n') {
        // CR LF and CR alone end a line like LF.
        if (c == '\r') {
            if (buffer->sgetc() == '\n') buffer->sbumpc();
            return true;
        }
        if (line.size() < kMaxPdbLineLength) line.push_back(static_cast<char>(c));
        c = buffer->sbumpc();
    }
    return true;
}

char PdbColumn(const std::string& line, int column)
{
    const std::size_t index = static_cast<std::size_t>(column - 1);
    return index < line.size() ? line[index] : ' ';
}

std::string PdbColumns(const std::string& line, int first, int last)
{
    std::string text;
    for (int column = first; column <= last; ++column) text += PdbColumn(line, column);
    return text;
}

std::optional<double> PdbCoordinate(const std::string& line, int column)
{
    const std::string field = PdbColumns(line, column, column + 7);
    const std::size_t begin = field.find_first_not_of(' ');
    if (begin == std::string::npos) return std::nullopt;
    const std::size_t end = field.find_last_not_of(' ') + 1;

    std::size_t i = begin;
    if (field[i] == '-' || field[i] == '+') ++i;
    // std::from_chars takes no plus sign, so the sign is skipped here and applied at the end: "
    // -1.250" is converted from "1.250" and returned as -1.25.
    const std::size_t numberBegin = i;
    int digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (std::isdigit(c)) ++digits;
        else if (c == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (digits == 0) return std::nullopt;

    double value = 0.0;
    const char* first = field.data() + numberBegin;
    const auto result = std::from_chars(first, field.data() + end, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != field.data() + end) return std::nullopt;
    return field[begin] == '-' ? -value : value;
}
