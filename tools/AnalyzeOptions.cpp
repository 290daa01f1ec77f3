/*
 * Turns the words after the command name into an AnalyzeOptions and settles how many threads a run
 * takes. The parser walks the arguments once, lending its index to helpers that step it over an
 * option's value, and stops at the first bad argument with the reason in `error`. Checks that
 * involve several options wait until the walk is over, so they do not depend on the options'
 * order. A thread count left at 0 is resolved later by ThreadsToUse.
 */
#include "tools/AnalyzeOptions.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <thread>

#include "workspace/OutputFile.h"

namespace {

// A whole number from `least` to `most`, and nothing else.
template <typename Number>
bool ParseWhole(const std::string& text, Number least, Number most, Number& value)
{
    // from_chars accepts no leading blank or plus sign, and `stop == end` refuses trailing text,
    // so "12x" fails although 12 was read. A number that fits the type but not the range is
    // already in `value` when this returns false, so callers must not use it then.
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

// The text after an option that takes one, or false with the reason in `error`.
bool ParseText(const std::vector<std::string>& args, std::size_t& i, const char* what, std::string& value,
               std::string& error)
{
    // `i` moves only on success, so args[i] still names the option in the message. A lone "-"
    // passes as a value.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = args[i] + " takes " + what;
        return false;
    }
    value = args[++i];
    return true;
}

// SECTION.Key=value with a section, a key and '='.
bool IsSetting(const std::string& text)
{
    // In "COMMON.MaxFactor=3" the dot is at 6 and the '=' at 16, beyond 7, so a key lies between
    // them; in "COMMON.=3" the '=' is at 7 and the text is refused. What follows the '=' may be
    // empty.
    const std::size_t dot = text.find('.');
    const std::size_t equals = text.find('=');
    return dot != std::string::npos && dot > 0 && equals != std::string::npos && equals > dot + 1;
}

} // namespace

bool ParseAnalyzeOptions(const std::vector<std::string>& args, AnalyzeOptions& parsed, std::string& error)
{
    // An option given again overwrites its earlier value, while each --set adds to the list.
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == "--details") {
            parsed.details = true;
        } else if (args[i] == "--quiet" || args[i] == "-q") {
            parsed.quiet = true;
        } else if (args[i] == "--report") {
            ok = ParseText(args, i, "a file name or - for standard output", parsed.report, error);
        } else if (args[i] == "--table") {
            ok = ParseText(args, i, "a file name or - for standard output", parsed.table, error);
        } else if (args[i] == "--activities") {
            ok = ParseText(args, i, "a CSV or TSV file name", parsed.activities, error);
        } else if (args[i] == "--json") {
            ok = ParseText(args, i, "a file name or - for standard output", parsed.json, error);
        } else if (args[i] == "--set") {
            std::string setting;
            ok = ParseText(args, i, "SECTION.Key=value", setting, error);
            if (ok && !IsSetting(setting)) {
                error = "--set takes SECTION.Key=value (as COMMON.MaxFactor=3), not '" + setting + "'";
                ok = false;
            }
            if (ok) parsed.settings.push_back(setting);
        } else if (args[i] == "--coefficients") {
            ok = ParseText(args, i, "a file name or - for standard output", parsed.coefficients, error);
        } else if (args[i] == "--threads") {
            ok = ParseOption(args, i, 1, kMostThreads, parsed.threads, error);
        } else if (args[i] == "--memory") {
            ok = ParseOption(args, i, kLeastMemoryMb, kMostMemoryMb, parsed.memoryMb, error);
        } else if (args[i] == "--permutations") {
            ok = ParseOption(args, i, 1, kMostPermutations, parsed.permutations, error);
        } else if (args[i] == "--cross-validate") {
            ok = ParseOption(args, i, 2, kMostFolds, parsed.crossValidate, error);
        } else if (args[i] == "--null") {
            ok = ParseText(args, i, "a file name or - for standard output", parsed.nullDistribution, error);
        } else if (args[i] == "--seed") {
            ok = ParseOption(args, i, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), parsed.seed, error);
        } else if (args[i].starts_with("-") && args[i] != "-") {
            error = "unknown option '" + args[i] + "'";
            ok = false;
        } else if (parsed.project.empty()) {
            // An empty project means none was seen yet, so `parsed` must arrive with it empty, or
            // the first name would be refused as a second project.
            parsed.project = args[i];
        } else {
            error = "one project only: '" + parsed.project + "' and '" + args[i] + "'";
            ok = false;
        }
        if (!ok) return false;
    }
    if (parsed.project.empty()) {
        error = "no project given";
        return false;
    }
    const int onStandardOutput = IsStandardOutput(parsed.report) + IsStandardOutput(parsed.table) +
                                 IsStandardOutput(parsed.json) + IsStandardOutput(parsed.coefficients) +
                                 IsStandardOutput(parsed.nullDistribution);
    if (onStandardOutput > 1) {
        error = "only one of --report, --table, --coefficients, --null and --json can be - (standard output)";
        return false;
    }
    // ParseOption takes no count below 1 here, so 0 can only mean that --permutations was not
    // given.
    if (!parsed.nullDistribution.empty() && parsed.permutations == 0) {
        error = "--null writes the permutations' best p-values: give --permutations K";
        return false;
    }
    // The factor matrices are named after the report's file.
    if (parsed.details && IsStandardOutput(parsed.report)) {
        error = "--details writes its tables beside the report: give --report a file";
        return false;
    }
    return true;
}

bool AnalyzeOptions::PrintsResults() const
{
    return !quiet && !IsStandardOutput(report) && !IsStandardOutput(table) && !IsStandardOutput(json) &&
           !IsStandardOutput(coefficients) && !IsStandardOutput(nullDistribution);
}

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process 0 means the caller itself. When its affinity cannot be read, the machine's count
    // serves instead; hardware_concurrency may return 0 for unknown, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int ThreadsToUse(int asked)
{
    // On 8 usable cores, asking for 0 gives 8, 4 gives 4 and 64 gives 8. The result is at least 1.
    const int cores = UsableCores();
    return asked <= 0 ? cores : std::min(asked, cores);
}
