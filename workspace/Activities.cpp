/*
 * Does the arithmetic on a list of activities and converts them to and from text.
 * TransformActivities makes its checks over the whole list before it changes the first value, so
 * the caller gets either a full transformation or a message and the old values.
 */
#include "workspace/Activities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <system_error>

#include "resources/StringTable.h"

namespace {

constexpr int kConstantIsZero = 119;
constexpr int kMaximumIsZero = 120;

// The format must hold exactly one %d, which receives the 1-based position.
std::string FirstOffending(const char* format, std::size_t index)
{
    char text[200];
    std::snprintf(text, sizeof text, format, static_cast<int>(index + 1));
    return text;
}

} // namespace

bool NeedsConstant(int transform)
{
    // Relies on the four constant transformations having consecutive ids, 120 to 123.
    return transform >= kAddConstant && transform <= kDivideConstant;
}

std::optional<std::string> TransformActivities(std::vector<double>& activities, int transform, double constant)
{
    // Gives the index of the first match, or the list's size when nothing matches.
    auto firstWhere = [&activities](auto predicate) {
        return static_cast<std::size_t>(std::find_if(activities.begin(), activities.end(), predicate) -
                                         activities.begin());
    };
    auto apply = [&activities](auto f) {
        for (double& a : activities) a = f(a);
    };
    switch (transform) {
    case kAddConstant: apply([constant](double a) { return a + constant; }); break;
    case kSubtractConstant: apply([constant](double a) { return a - constant; }); break;
    case kMultiplyConstant: apply([constant](double a) { return a * constant; }); break;
    case kDivideConstant:
        if (constant == 0.0) return StringText(kConstantIsZero);
        apply([constant](double a) { return a / constant; });
        break;
    case kSubtractMinimum: {
        // An empty list has no minimum to dereference. With 2, 5, 4 the minimum 2 is taken off and
        // 0, 3, 2 remain.
        if (activities.empty()) break;
        const double m = *std::min_element(activities.begin(), activities.end());
        apply([m](double a) { return a - m; });
        break;
    }
    case kDivideMaximum: {
        if (activities.empty()) break;
        const double m = *std::max_element(activities.begin(), activities.end());
        // Only zero is refused: a negative maximum divides as well, so -2, -4 become 1, 2.
        if (m == 0.0) return StringText(kMaximumIsZero);
        apply([m](double a) { return a / m; });
        break;
    }
    case kNaturalLog:
    case kDecimalLog: {
        const std::size_t bad = firstWhere([](double a) { return a <= 0.0; });
        if (bad < activities.size()) return FirstOffending("Activity of %d sequ is less or equal ZERO", bad);
        if (transform == kNaturalLog) apply([](double a) { return std::log(a); });
        else apply([](double a) { return std::log10(a); });
        break;
    }
    case kReciprocal: {
        const std::size_t bad = firstWhere([](double a) { return a == 0.0; });
        if (bad < activities.size()) return FirstOffending("Activity of %d sequ is equal ZERO", bad);
        apply([](double a) { return 1.0 / a; });
        break;
    }
    // An unknown id changes nothing and returns no message, just like a success.
    default: break;
    }
    return std::nullopt;
}

std::string ActivityLine(int index, const std::string& name, double activity)
{
    std::string padded = name;
    // Only shorter names are padded; a longer one is kept whole and pushes the activity to the
    // right.
    if (padded.size() < 20) padded.resize(20, ' ');
    char number[16];
    std::snprintf(number, sizeof number, "%3d ", index + 1);
    return number + padded + "  " + ActivityText(activity);
}

double ReadDecimal(const std::string& text)
{
    // Independent of the C locale: a decimal point is always '.'.
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return 0.0;
    // from_chars accepts a leading minus but no plus, so the plus is skipped here.
    if (text[i] == '+') ++i;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    // What follows the number is ignored: 3.5abc reads as 3.5. A value out of range, such as
    // 1e999, reads as 0, as do inf and nan.
    return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::string ActivityText(double activity)
{
    // Room for the largest double, which has 309 digits before the decimal point in this format.
    char text[400];
    std::snprintf(text, sizeof text, "%.3f", activity);
    return text;
}
