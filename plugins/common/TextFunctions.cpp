/*
 * Cuts names, words and numbers out of lines of text. The trimming functions and After return
 * views into the caller's text, which must outlive them, while Word, NameText and JoinedWords
 * return strings of their own. Numbers are parsed with from_chars, so the locale does not affect
 * them.
 */
#include "plugins/common/TextFunctions.h"

#include <charconv>
#include <cmath>
#include <climits>

#include "formats/NameCut.h"

namespace plugin {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view DelTrailSpace(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view DelLeadSpace(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view Trimmed(std::string_view text)
{
    return DelLeadSpace(DelTrailSpace(text));
}

// Words count from 1: word 2 of "  ab cd" is "cd". An n past the last word gives an empty string,
// as does n below 1, which no word matches.
std::string Word(std::string_view text, int n)
{
    std::string_view rest = text;
    for (int i = 1;; ++i) {
        rest = DelLeadSpace(rest);
        if (rest.empty()) return {};
        size_t end = 0;
        while (end < rest.size() && !IsBlank(rest[end])) ++end;
        if (i == n) return CutName(rest.substr(0, end), kNameLimit);
        rest.remove_prefix(end);
    }
}

std::string NameText(std::string_view text)
{
    return CutName(Trimmed(text), kNameLimit);
}

std::string_view After(std::string_view text, size_t skip)
{
    // substr would throw for a skip past the end, so short lines give an empty view instead.
    return skip < text.size() ? text.substr(skip) : std::string_view{};
}

std::string JoinedWords(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (!IsBlank(c)) out.push_back(c);
    return out;
}

int LeadingInt(std::string_view text)
{
    text = DelLeadSpace(text);
    // from_chars accepts a leading minus sign but no plus.
    if (StartsWith(text, "+")) text.remove_prefix(1);
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value unchanged when the number is out of range, so the sign has to come
    // from the text.
    if (result.ec == std::errc::result_out_of_range) return text.front() == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc()) return 0;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double LeadingReal(std::string_view text)
{
    return CheckedLeadingReal(text).value_or(0.0);
}

// Tells an unusable number from a missing one: "1e999" and "inf" give nullopt, while text without
// a number gives 0.
std::optional<double> CheckedLeadingReal(std::string_view text)
{
    text = DelLeadSpace(text);
    if (StartsWith(text, "+")) text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value)) return std::nullopt;
    return result.ec == std::errc() ? value : 0.0;
}

} // namespace plugin
