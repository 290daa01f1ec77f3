#include "tools/AnalyzeOptions.h"

#include <charconv>

namespace {

// A whole number from 1 to kMostThreads, and nothing else.
bool ParseThreads(const std::string& text, int& threads)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, threads);
    return error == std::errc{} && stop == end && threads >= 1 && threads <= kMostThreads;
}

} // namespace

bool ParseAnalyzeOptions(const std::vector<std::string>& args, AnalyzeOptions& parsed, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--details") {
            parsed.details = true;
        } else if (args[i] == "--report" && i + 1 < args.size()) {
            parsed.report = args[++i];
        } else if (args[i] == "--threads") {
            const std::string value = i + 1 < args.size() ? args[++i] : "";
            if (!ParseThreads(value, parsed.threads)) {
                error = "--threads takes a whole number from 1 to " + std::to_string(kMostThreads)
                        + (value.empty() ? "" : ", not '" + value + "'");
                return false;
            }
        } else if (!args[i].starts_with("--") && parsed.project.empty()) {
            parsed.project = args[i];
        } else {
            return false;
        }
    }
    return !parsed.project.empty();
}
