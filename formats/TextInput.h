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

// The number a whole text holds, white space around it allowed (a decimal number with
// the C rules: optional sign, digits, fraction, exponent); nullopt when the text holds
// anything else ("NA", "n.d.", "", ">10", "3,3", "0x10"), or a value that is not finite
// or beyond the range of double or int. Such a text is refused, never read as 0.
std::optional<double> WholeDouble(std::string_view text);
std::optional<int> WholeInt(std::string_view text);

// The text without white space at either end.
std::string_view TrimmedText(std::string_view text);

// The value written with `decimals` digits after the point, as "%.*f" in the C locale.
std::string FixedDecimals(double value, int decimals);

// The value with `decimals` digits after the point when that text reads back as exactly the
// value, otherwise the shortest text that does (1.5e-07): a value is never written rounded.
std::string ExactDecimals(double value, int decimals);
