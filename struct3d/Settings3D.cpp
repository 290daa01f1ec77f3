/*
 * Resets the 3D view to its defaults and checks the step values typed into its dialogs. The
 * parsers return nothing for unusable text instead of a substitute value; after trimming, the text
 * must be a number to its last character and lie in range.
 */
#include "struct3d/Settings3D.h"

#include <cerrno>
#include <cstdlib>

#include "workspace/DataCommon.h"

namespace {

constexpr int kBlack = 0;
constexpr int kGreen = 2;
constexpr int kSilver = 4;
constexpr int kLime = 6;
constexpr int kCyan = 7;
// Neighbours in cyan: blue is hard to see on the black background.
constexpr int kClassColours[kResidueClasses] = {kSilver, kGreen, kLime, kCyan};
constexpr int kDefaultCutoff = 6;
constexpr std::size_t kScaleCharacters = 8;

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

void PutDefault3DSettings(DataCommon& dc)
{
    // Changes are made on a copy, so fields not assigned below keep their values when it is put
    // back.
    SettingsPart settings = dc.settings();
    settings.background3D = settings.palette[kBlack];
    for (int c = 0; c < kResidueClasses; ++c) {
        for (int part = 0; part < kElementsPerClass; ++part) {
            Style3D& style = settings.style3D[c * kElementsPerClass + part];
            style.colour = settings.palette[kClassColours[c]];
            style.size = part == kCAElement ? 0 : 1;
        }
    }
    settings.drawNonActive3D = 0;
    settings.cutoffRadius = kDefaultCutoff;
    settings.showAtoms = 1;
    settings.stereo = 0;
    dc.PutSettings(settings);
    // The pens are dropped and rebuilt after PutSettings, so that they can follow the new styles.
    dc.DelBrPen();
    dc.BrPen();
    dc.SetShowNeighbours(false);
}

std::optional<int> ParseTurnStep(const std::string& text)
{
    const std::string number = Trimmed(text);
    if (number.empty()) return std::nullopt;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would reject a good number.
    errno = 0;
    const long step = std::strtol(number.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    if (step <= 0 || step >= 360) return std::nullopt;
    return static_cast<int>(step);
}

std::optional<double> ParseScaleStep(const std::string& text)
{
    const std::string number = Trimmed(text.substr(0, kScaleCharacters));
    if (number.empty()) return std::nullopt;
    char* end = nullptr;
    const double coefficient = std::strtod(number.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    // Written as a negation so that NaN, which strtod reads from "nan", is rejected too.
    if (!(coefficient > 1.0 && coefficient <= 3.0)) return std::nullopt;
    return coefficient;
}
