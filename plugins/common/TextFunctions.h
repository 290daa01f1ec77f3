#pragma once
// Text functions shared by the readers. Blank means the standard white-space
// class: space, tab, line feed, vertical tab, form feed, carriage return.

#include <optional>
#include <string>
#include <string_view>

namespace plugin {

// Names and words handed out by the readers hold at most this many characters.
constexpr size_t kNameLimit = 79;

bool IsBlank(char c);
bool StartsWith(std::string_view text, std::string_view prefix);
std::string_view DelTrailSpace(std::string_view text);
std::string_view DelLeadSpace(std::string_view text);
std::string_view Trimmed(std::string_view text);
// Word n (from 1) of a text, at most 79 characters; empty when there are fewer words.
std::string Word(std::string_view text, int n);
// A name: the text trimmed of blanks on both sides, at most 79 characters.
std::string NameText(std::string_view text);
// The text after the first `skip` characters (empty when it is shorter).
std::string_view After(std::string_view text, size_t skip);
// All words of a text run together without the blanks between them.
std::string JoinedWords(std::string_view text);
// The leading decimal integer or real of a text (blanks skipped, 0 when none);
// locale-independent, integers clamped to the int range.
int LeadingInt(std::string_view text);
double LeadingReal(std::string_view text);
// The same, but nullopt for a value that is not finite or beyond the range of double
// (which LeadingReal reads as 0).
std::optional<double> CheckedLeadingReal(std::string_view text);

} // namespace plugin
