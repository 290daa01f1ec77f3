/*
 * Formats results, coefficients and axis captions as fixed-layout text for the viewer and plots.
 * Frames are stored from zero but shown from one, with both ends included.
 */
#include "dialogs/ResultTexts.h"

#include <cstdio>

#include "resources/StringTable.h"

namespace {

constexpr std::size_t kShownNameLength = 80;

} // namespace

std::string ResultLine(const ResultRecord& result)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, " %7.3f       %5.3f      ", result.fisher, result.confidence);
    std::string line = buffer;
    // lastFactor is an index, not a count: 0 means one factor, and a negative value leaves only
    // the statistics.
    for (int j = 0; j <= result.lastFactor && j < kMaxFactors; ++j) {
        const FactorSlot& s = result.slot[j];
        // For set 0, frameBegin 4 and frameSize 3 this gives "1, [5-7]", or "1,3D:[5-7]" for a
        // spatial function.
        std::snprintf(buffer, sizeof buffer, s.function >= kFunctionFirstSpatial ? "%d,3D:[%d-%d]   " : "%d, [%d-%d]   ",
                      result.set[j] + 1, s.frameBegin + 1, s.frameBegin + s.frameSize);
        line += buffer;
    }
    return line;
}

std::string CoefficientLine(int index, double low, double high, double student, double confidence)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%1d:[%7.2f ; %7.2f]         %7.2f       %7.2f", index, low, high, student,
                  confidence);
    return buffer;
}

std::string FactorAxisText(const FactorSlot& slot)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, slot.function >= kFunctionFirstSpatial ? "X - 3D:[%d-%d] " : "X - [%d-%d] ",
                  slot.frameBegin + 1, slot.frameBegin + slot.frameSize);
    // Only the function's name is shortened, so the frame and the closing comma always remain.
    return buffer + ShownName(StringText(slot.function)) + ",";
}

std::string ShownName(const std::string& name) { return name.substr(0, kShownNameLength); }
