#include "tools/AnalyzeOptions.h"

#include <charconv>
#include <limits>

namespace {

// A whole number from `least` to `most`, and nothing else.
template <typename Number>
bool ParseWhole(const std::string& text, Number least, Number most, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end && value >= least && value <= most;
}

// The value after an option, or false with the reason in `error`.
template <typename Number>
bool ParseOption(const std::vector<std::string>& args, std::size_t& i, Number least, Number most, Number& value,
                 std::string& error)
{
    const std::string option = args[i];
    const std::string text = i + 1 < args.size() ? args[++i] : "";
    if (ParseWhole(text, least, most, value)) return true;
    error = option + " takes a whole number from " + std::to_string(least) + " to " + std::to_string(most)
            + (text.empty() ? "" : ", not '" + text + "'");
    return false;
}

} // namespace

bool ParseAnalyzeOptions(const std::vector<std::string>& args, AnalyzeOptions& parsed, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--details") {
            parsed.details = true;
        } else if (args[i] == "--report" && i + 1 < args.size()) {
            parsed.report = args[++i];
        } else if (args[i] == "--table" && i + 1 < args.size()) {
            parsed.table = args[++i];
        } else if (args[i] == "--coefficients" && i + 1 < args.size()) {
            parsed.coefficients = args[++i];
        } else if (args[i] == "--threads") {
            if (!ParseOption(args, i, 1, kMostThreads, parsed.threads, error)) return false;
        } else if (args[i] == "--permutations") {
            if (!ParseOption(args, i, 1, kMostPermutations, parsed.permutations, error)) return false;
        } else if (args[i] == "--seed") {
            if (!ParseOption(args, i, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), parsed.seed, error))
                return false;
        } else if (!args[i].starts_with("--") && parsed.project.empty()) {
            parsed.project = args[i];
        } else {
            return false;
        }
    }
    return !parsed.project.empty();
}
