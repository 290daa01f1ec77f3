#pragma once
// Line and number reading for the program's text files. Lines are read the way a
// text-mode reader with a fixed buffer reads them, so that a line longer than the
// buffer continues as the next line; numbers follow the C conversion rules but never
// depend on the process locale (the Qt program switches the locale to the user's).

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

class TextFileReader {
public:
    // Opens regular files only: a pipe or device could block or never end.
    explicit TextFileReader(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // The path names something that is not a regular file (and was not opened).
    bool notRegular() const { return notRegular_; }

    // Reads at most `limit` characters, stopping after a line end (LF, CR LF or CR alone,
    // each one line end). The line is returned without its line end. False only when the end of
    // the file came before any character: a last line without a line break is a line.
    bool readLine(std::string& line, std::size_t limit);
    void rewind();

private:
    // Refills the buffer once it is used up; false at the end of the file.
    bool fill();

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    bool notRegular_ = false;
    // Read ahead in blocks: lines of large families are taken in runs, not byte by byte.
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// The message for a path that is not a regular file.
std::string NotRegularFileText(const std::string& path);

// The leading decimal number of a text, with atof rules: leading white space, an
// optional sign, digits, fraction and exponent; 0 when the text holds no number.
double LeadingDouble(std::string_view text);

// The leading integer of a text, with atoi rules; 0 when there is none. Values beyond
// the range of int are clamped.
int LeadingInt(std::string_view text);

// The leading number as above, but nullopt when it is not finite or beyond the range of
// double or int: such values must be refused, not taken as something else.
std::optional<double> CheckedLeadingDouble(std::string_view text);
std::optional<int> CheckedLeadingInt(std::string_view text);

// The value written with `decimals` digits after the point, as "%.*f" in the C locale.
std::string FixedDecimals(double value, int decimals);
