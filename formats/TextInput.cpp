#include "formats/TextInput.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TextFileReader::TextFileReader(const std::string& path)
{
    struct stat info {};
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
        const std::size_t available = std::min(end_ - pos_, limit - taken);
        const void* lineFeed = std::memchr(run, '\n', available);
        std::size_t length = lineFeed ? static_cast<const char*>(lineFeed) - run : available;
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
    return taken > 0;
}

void TextFileReader::rewind()
{
    std::rewind(file_.get());
    pos_ = end_ = 0;
}

namespace {

std::string_view SkipSpaceAndPlus(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    text.remove_prefix(i);
    // from_chars takes '-' but not '+'; a sign after '+' is no number.
    if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-')) text.remove_prefix(1);
    return text;
}

} // namespace

double LeadingDouble(std::string_view text)
{
    text = SkipSpaceAndPlus(text);
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

int LeadingInt(std::string_view text)
{
    text = SkipSpaceAndPlus(text);
    long long value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) return text.starts_with('-') ? INT_MIN : INT_MAX;
    if (result.ec != std::errc()) return 0;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::optional<double> CheckedLeadingDouble(std::string_view text)
{
    text = SkipSpaceAndPlus(text);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value)) return std::nullopt;
    return result.ec == std::errc() ? value : 0.0;
}

std::optional<int> CheckedLeadingInt(std::string_view text)
{
    text = SkipSpaceAndPlus(text);
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) return std::nullopt;
    return result.ec == std::errc() ? value : 0;
}

std::string FixedDecimals(double value, int decimals)
{
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return std::string();
    return std::string(buffer, result.ptr);
}
