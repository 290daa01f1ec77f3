/*
 * Reads text files line by line through a block buffer and converts between text and numbers. The
 * constructor leaves file_ empty on any failure, so isOpen() has to be true before readLine or
 * rewind, which pass file_ to the C library untested. readLine takes runs of characters from the
 * block that fill() loads, with pos_ and end_ marking its unread part. The number functions rest
 * on from_chars and to_chars, which ignore the locale, and ExactDecimals reads its own output back
 * through WholeDouble.
 */
#include "formats/TextInput.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TextFileReader::TextFileReader(const std::string& path)
{
    struct stat info {};
    // notRegular_ stays false here, so a missing path can be told from a pipe or a directory.
    if (::stat(path.c_str(), &info) != 0) return;
    if (!S_ISREG(info.st_mode)) {
        notRegular_ = true;
        return;
    }
    // Non-blocking open so that a file swapped for a pipe after the check cannot block;
    // the opened file is checked again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        notRegular_ = true;
        ::close(fd);
        return;
    }
    file_.reset(::fdopen(fd, "rb"));
    // fdopen takes over the descriptor only when it succeeds; after a failure it still has to be
    // closed here.
    if (!file_) ::close(fd);
}

std::string NotRegularFileText(const std::string& path)
{
    return path + " is not a regular file.";
}

bool TextFileReader::fill()
{
    if (pos_ < end_) return true;
    constexpr std::size_t kBlock = 1 << 16;
    buffer_.resize(kBlock);
    pos_ = 0;
    end_ = std::fread(buffer_.data(), 1, kBlock, file_.get());
    return end_ > 0;
}

bool TextFileReader::readLine(std::string& line, std::size_t limit)
{
    line.clear();
    std::size_t taken = 0;
    while (taken < limit && fill()) {
        // The run of characters up to the next line end, the limit or the end of the block.
        const char* run = buffer_.data() + pos_;
        // With a limit of 10, a line of 12 characters comes back as 10 and then 2; a line of
        // exactly 10 is followed by an empty one, its line end being still unread.
        const std::size_t available = std::min(end_ - pos_, limit - taken);
        const void* lineFeed = std::memchr(run, '\n', available);
        std::size_t length = lineFeed ? static_cast<const char*>(lineFeed) - run : available;
        // Only the part before the line feed is searched, so whichever line end comes first
        // counts.
        if (const void* ret = std::memchr(run, '\r', length)) length = static_cast<const char*>(ret) - run;
        line.append(run, length);
        taken += length;
        pos_ += length;
        if (length == available) continue;

        const char c = buffer_[pos_++];
        ++taken;
        if (c == '\n') return true;
        // A carriage return ends the line, alone or with the line feed that follows it.
        if (fill() && buffer_[pos_] == '\n') ++pos_;
        return true;
    }
    // Zero means nothing was read, since a line end returns from inside the loop.
    return taken > 0;
}

void TextFileReader::rewind()
{
    std::rewind(file_.get());
    // Dropping the buffered rest makes the next fill() read from the start of the file.
    pos_ = end_ = 0;
}

std::string_view TrimmedText(std::string_view text)
{
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

namespace {

// from_chars takes '-' but not '+'; a sign after '+' is no number.
std::string_view WithoutPlus(std::string_view text)
{
    // "+5" becomes "5"; "+-5" and a lone "+" stay as they are and from_chars refuses them.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

// Letters only where an exponent stands: from_chars would also take "inf", "nan" and hex digits.
bool LooksDecimal(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    });
}

} // namespace

std::optional<double> WholeDouble(std::string_view text)
{
    text = WithoutPlus(TrimmedText(text));
    if (text.empty() || !LooksDecimal(text)) return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer catches text that is a number only in part: "1.2.3" stops at the second
    // point.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> WholeInt(std::string_view text)
{
    text = WithoutPlus(TrimmedText(text));
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string FixedDecimals(double value, int decimals)
{
    // The largest double has 309 digits before the point, which leaves room for a sign, the point
    // and 89 decimals; a longer text gives an empty string.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return std::string();
    return std::string(buffer, result.ptr);
}

std::string ExactDecimals(double value, int decimals)
{
    std::string fixed = FixedDecimals(value, decimals);
    // 1.5e-07 with 2 decimals gives "0.00", which reads back as 0, so the shortest form is used;
    // 0.25 stays "0.25".
    if (WholeDouble(fixed) == value) return fixed;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
