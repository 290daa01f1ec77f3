/*
 * Formats factors and coefficients as text for display. FactorFullText and FactorCompactText build
 * the same pattern from Frame, a function name and PropertyName, and differ in where the
 * function's name comes from and how far the property is cut. Set numbers and columns come in
 * 0-based and are shown 1-based.
 */
#include "results/ResultTexts.h"

#include <cstdio>
#include <iterator>

#include "resources/StringTable.h"

namespace {

constexpr std::size_t kShownNameLength = 80;
// Property names longer than this are cut in a table row; the tooltip has them whole.
constexpr std::size_t kCompactPropertyLength = 22;

std::string Frame(const FactorSlot& s)
{
    char buffer[48];
    // A frame that begins at 4 with size 3 is shown as [5–7]; the last column needs no + 1, since
    // begin plus size is already one past it.
    std::snprintf(buffer, sizeof buffer, "[%d\u2013%d]", s.frameBegin + 1, s.frameBegin + s.frameSize);
    return buffer;
}

std::string PropertyName(const FactorSlot& s, const std::vector<std::string>& propertyNames)
{
    // The empty text tells both factor functions to leave out the slash too.
    if (s.property < 0 || s.property >= static_cast<int>(propertyNames.size())) return {};
    return ShownName(propertyNames[s.property]);
}

const char* ShortFunctionName(int code)
{
    // The function code is the index into this table, so the order of the entries must not change.
    static const char* const names[] = {"avg",      "min",      "max",        "ampl",       "sum",
                                        "\u03b1 mom", "\u03c0 mom", "flat \u03b2 mom", "twist \u03b2 mom", "3\u2081\u2080 mom",
                                        "3D avg",   "3D min",   "3D max",     "3D ampl",    "3D sum"};
    return code >= 0 && code < static_cast<int>(std::size(names)) ? names[code] : "?";
}

// A name cut at a character boundary of UTF-8, with an ellipsis when cut.
std::string Cut(const std::string& text, std::size_t length)
{
    if (text.size() <= length) return text;
    // The length counts bytes. Bytes of the form 10xxxxxx continue a character, so the cut moves
    // back to where one starts: "aé" cut at 2 becomes "a…". Blanks before the ellipsis are dropped
    // as well.
    std::size_t at = length;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    while (at > 0 && text[at - 1] == ' ') --at;
    return text.substr(0, at) + "\u2026";
}

} // namespace

std::string CoefficientLine(int index, double low, double high, double student, double confidence)
{
    // The fixed widths line up successive lines as long as a number fits in seven characters, as
    // -123.45 does.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%1d:[%7.2f ; %7.2f]         %7.2f       %7.2f", index, low, high, student,
                  confidence);
    return buffer;
}

std::string ShownName(const std::string& name) { return name.substr(0, kShownNameLength); }

std::string FactorFullText(int set, const FactorSlot& slot, const std::vector<std::string>& propertyNames)
{
    std::string text = std::to_string(set + 1) + ": " + Frame(slot) + " " + ShownName(StringText(slot.function));
    // Code 9's name ends in a blank, which would stand before the slash twice.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const std::string property = PropertyName(slot, propertyNames);
    return property.empty() ? text : text + " / " + property;
}

std::string FactorCompactText(int set, const FactorSlot& slot, const std::vector<std::string>& propertyNames)
{
    // Set 0 with the frame above and function code 0 gives "1: [5–7] avg".
    std::string text = std::to_string(set + 1) + ": " + Frame(slot) + " " + ShortFunctionName(slot.function);
    const std::string property = PropertyName(slot, propertyNames);
    return property.empty() ? text : text + " / " + Cut(property, kCompactPropertyLength);
}
