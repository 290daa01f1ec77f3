// Reading and writing the settings file and project files.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

#include "project/ProfileFile.h"
#include "resources/StringTable.h"
#include "workspace/DataCommon.h"

namespace {

// Names of the coloured text elements and 3D drawing elements are also their keys.
constexpr int kTextElementNames = 40;
// Base of a run of consecutive string numbers: element i has its name at base + i, and that text
// is also its key in the file. Changing one of these texts changes the key, so a value saved under
// the old text is no longer found and the default is used.
constexpr int k3DElementNames = 20;

// Bounds for values read from a file, far beyond what the dialogs offer, so that no count,
// width or offset computed from them can overflow or run away.
constexpr int kLargestFrame = 1 << 20;        // wider than any alignment
// Upper bound for sizes that may not be negative; font height and width and the stereo distance
// use it in both directions, from -1000 to 1000.
constexpr int kLargestDrawingValue = 1000;    // sizes, widths and distances of the windows

// Palette indices as foreground,background, one entry per text element, so the last one reads as
// foreground 4 on background 5.
const char* const kTextColourDefaults[kTextElements] = {"0,15", "0,15", "0,2", "0,6", "4,5"};
// Per group of three elements; neighbours in cyan, readable on the black background.
const char* const k3DStyleDefaults[4] = {"4,1", "2,1", "6,1", "7,1"};

// Reads "%d,%d" leniently: a missing second field leaves it 0.
std::pair<int, int> readPair(const std::string& text)
{
    // The comma ends the leading digits, so the whole text can be parsed for the first field:
    // "4,1" gives 4 here, and 1 from the part after the comma.
    const int first = ProfileFile::ParseInt(text);
    const auto comma = text.find(',');
    const int second = comma == std::string::npos ? 0 : ProfileFile::ParseInt(text.substr(comma + 1));
    return {first, second};
}

// An index outside the palette becomes entry 0 instead of the nearest end, so the result can be
// used directly as a subscript of settings_.palette.
int paletteIndex(int index)
{
    return (index >= 0 && index < kPaletteSize) ? index : 0;
}

// Counterpart of readPair: pair(4, 1) gives "4,1", which reads back as 4 and 1.
std::string pair(int a, int b)
{
    return std::to_string(a) + "," + std::to_string(b);
}

bool hasNativeExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes beyond ASCII.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".nsa";
}

} // namespace

// Splits a text such as "-13,0,400,0,0,49,Courier New": six integers go into the fields in turn,
// and whatever follows the sixth comma is the face name, further commas included. A text that ends
// early leaves the remaining fields and the face name at their LogFont defaults.
void DataCommon::GetFont(const std::string& text, LogFont& font)
{
    font = LogFont{};
    // This order is the file format; PutFont prints the fields in the same order, so the two must
    // change together.
    int* fields[] = {&font.height, &font.width, &font.weight, &font.italic, &font.charSet, &font.pitchAndFamily};
    size_t pos = 0;
    for (size_t i = 0; i < std::size(fields); ++i) {
        *fields[i] = ProfileFile::ParseInt(text.substr(pos));
        // Only height and width, the first two fields, are limited. Both signs are kept, since a
        // height such as -13 is a normal value.
        if (i < 2) *fields[i] = std::clamp(*fields[i], -kLargestDrawingValue, kLargestDrawingValue);
        const auto comma = text.find(',', pos);
        if (comma == std::string::npos) return;
        pos = comma + 1;
    }
    font.faceName = text.substr(pos);
}

std::string DataCommon::PutFont(const LogFont& font)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%d,%d,", font.height, font.width, font.weight, font.italic,
                  font.charSet, font.pitchAndFamily);
    // The face name is joined on as a string outside the buffer, so its length is not bound by the
    // buffer's size.
    return buffer + font.faceName;
}

namespace {

// Parses "a,b,c" into at most `capacity` integers.
std::vector<int> readList(const std::string& text, std::size_t capacity)
{
    // An empty text gives an empty list. An empty field between commas counts as 0, so "3,,5"
    // gives 3, 0, 5, while a trailing comma adds nothing: "3," gives just 3.
    std::vector<int> entries;
    size_t pos = 0;
    while (pos < text.size() && entries.size() < capacity) {
        entries.push_back(ProfileFile::ParseInt(text.substr(pos)));
        const auto comma = text.find(',', pos);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return entries;
}

// Every entry as "%d,", the last comma removed. Lists used to stop at 79 characters, which
// dropped chosen scales of the large property tables on every save.
std::string writeList(const int* entries, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(entries[i]) + ",";
    // With a count of 0 there is no comma to remove, and pop_back on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

} // namespace

void DataCommon::GetFactorFunction(const std::string& text, int set)
{
    FactorSet& f = factorSets_[set];
    // The capacity keeps the copy below inside f.function; entries past it are dropped. Slots from
    // functionCount on keep their earlier contents, so readers must go by the count.
    const std::vector<int> functions = readList(text, kMaxSetFunctions);
    std::copy(functions.begin(), functions.end(), f.function.begin());
    f.functionCount = static_cast<int>(functions.size());
}

void DataCommon::GetFactorProperty(const std::string& text, int set)
{
    FactorSet& f = factorSets_[set];
    // The property list is a vector that takes the size of the text's list, hence no capacity. The
    // numbers are not compared with the loaded property table here.
    f.property = readList(text, std::numeric_limits<std::size_t>::max());
    f.propertyCount = static_cast<int>(f.property.size());
}

std::string DataCommon::PutFactorFunction(int set) const
{
    const FactorSet& f = factorSets_[set];
    // The count is limited to the array's size before writeList, which itself reads as many
    // entries as it is told.
    return writeList(f.function.data(), std::clamp(f.functionCount, 0, kMaxSetFunctions));
}

std::string DataCommon::PutFactorProperty(int set) const
{
    const FactorSet& f = factorSets_[set];
    return writeList(f.property.data(), std::clamp(f.propertyCount, 0, static_cast<int>(f.property.size())));
}

// Clears only the flags; the lists and frames stay in memory. WriteIni then writes those sets with
// empty values.
void DataCommon::DelFactor()
{
    for (FactorSet& f : factorSets_) f.ready = 0;
}

int DataCommon::PaletteIndex(ColorRef colour) const
{
    // The last entry is not compared because it is also the answer for a colour found nowhere. Of
    // equal palette entries the lowest index wins.
    for (int i = 0; i < kPaletteSize - 1; ++i)
        if (settings_.palette[i] == colour) return i;
    return kPaletteSize - 1;
}

void DataCommon::ReadIni(const std::string& path)
{
    std::string error;
    const ProfileFile ini = ProfileFile::Load(path, &error);
    if (!error.empty()) ui.messageBox("Kelmor", error + " The default settings are used.", MsgIcon::Warning, MsgButtons::Ok);

    FillFileTypes();
    properties_.file = ini.GetString("COMMON", "PropertyFile", "");
    settings_.statusProperty = ini.GetInt("COMMON", "PropertyInStatusString", 0);
    // Read ahead of the Factor sections, because the loop below copies begin and end out of
    // sites_.list.
    GetFragments(ini.GetString("COMMON", "Fragments", ""));
    settings_.gapMode = ini.GetInt("COMMON", "GapMode", 0);
    settings_.minFactors = std::clamp(ini.GetInt("COMMON", "MinFactor", 1), 1, kMaxFactors);
    // The minimum is settled first and is the lower bound here, so MinFactor=3 with MaxFactor=2
    // reads as 3 to 3. It also keeps the bounds of std::clamp in order, which that function
    // requires.
    settings_.maxFactors = std::clamp(ini.GetInt("COMMON", "MaxFactor", 1), settings_.minFactors, kMaxFactors);
    settings_.maxResults = std::clamp(ini.GetInt("COMMON", "MaxResults", kDefaultMaxResults), kMinMaxResults, kMaxMaxResults);

    for (int k = 0; k < kFactorSets; ++k) {
        // Sections count from 1 and the array from 0: set 0 is stored under "Factor1".
        const std::string section = "Factor" + std::to_string(k + 1);
        FactorSet& f = factorSets_[k];
        f.ready = ini.GetInt(section, "prReady", 0) == 1 ? 1 : 0;
        GetFactorFunction(ini.GetString(section, "Function", ""), k);
        GetFactorProperty(ini.GetString(section, "Property", ""), k);
        f.site = ini.GetInt(section, "Frame", 0);
        // A site index the list cannot hold reads as an empty site; the set is then refused
        // when an analysis checks it.
        const bool known = f.site >= 0 && f.site < kMaxSites;
        f.siteBegin = known ? sites_.list[f.site].begin : 0;
        f.siteEnd = known ? sites_.list[f.site].end : 0;
        f.minFrame = std::clamp(ini.GetInt(section, "MinFrame", 6), 1, kLargestFrame);
        // As with the factor range, the maximum is raised to the minimum: 9 and 4 in the file give
        // 9 to 9.
        f.maxFrame = std::clamp(ini.GetInt(section, "MaxFrame", 6), f.minFrame, kLargestFrame);
    }

    for (int i = 0; i < kTextElements; ++i) {
        const auto [fg, bg] = readPair(ini.GetString("COLORS&SIZES", StringText(kTextElementNames + i),
                                                     kTextColourDefaults[i]));
        settings_.textColours[i] = {paletteIndex(fg), paletteIndex(bg)};
    }
    for (int i = 0; i < kStyles3D; ++i) {
        // Three neighbouring elements share a default: i from 0 to 2 takes "4,1", i from 9 to 11
        // takes "7,1". The four defaults cover 12 elements, so raising kStyles3D beyond that needs
        // another entry.
        const auto [index, size] = readPair(ini.GetString("COLORS&SIZES", StringText(k3DElementNames + i),
                                                          k3DStyleDefaults[i / 3]));
        // Stores the colour itself, unlike textColours, which keeps indices. The palette must
        // therefore be filled before this point, and WriteIni has to turn the colour back into an
        // index.
        settings_.style3D[i] = {settings_.palette[paletteIndex(index)], std::clamp(size, 0, kLargestDrawingValue)};
    }
    settings_.background3D = settings_.palette[paletteIndex(ini.GetInt("COLORS&SIZES", "Background", 0))];
    GetFont(ini.GetString("COLORS&SIZES", "Seq1D", "-13,0,400,0,0,49,Courier New"), settings_.seqFont);
    GetFont(ini.GetString("COLORS&SIZES", "Name1D", "-13,0,400,0,0,34,Arial"), settings_.nameFont);

    settings_.nameWidth = std::clamp(ini.GetInt("FAMILY", "LengthNamesInWin", 10), 0, kLargestDrawingValue);
    settings_.activityWidth = std::clamp(ini.GetInt("FAMILY", "LengthActivityInWin", 5), 0, kLargestDrawingValue);
    settings_.differMode = ini.GetInt("FAMILY", "ModeOfReflectSequ", 0);
    settings_.sortOrder = ini.GetInt("FAMILY", "SortOfFamily", 2);
    family_.file = ini.GetString("FAMILY", "FamilyFile", "");

    settings_.cutoffRadius = ini.GetInt("3DSTRUCTURE", "CutoffRadius", 5);
    // The atoms the spatial functions measure with: 0 all, 1 CA, 2 CA and CB.
    settings_.showAtoms = ini.GetInt("3DSTRUCTURE", "TypeOfAtomUseInCalcRadius", 1);
    // An unknown value returns to the default 1 and is not moved to the nearest choice: 7 becomes
    // 1, not 2.
    if (settings_.showAtoms < 0 || settings_.showAtoms > 2) settings_.showAtoms = 1;
    settings_.stereo = ini.GetInt("3DSTRUCTURE", "prStereo", 0);
    settings_.stereoAngle = ini.GetInt("3DSTRUCTURE", "StereoAngle", 3);
    settings_.drawNonActive3D = ini.GetInt("3DSTRUCTURE", "prDrawNonActiveWindow", 0);
    settings_.stereoDistance = std::clamp(ini.GetInt("3DSTRUCTURE", "DistanceBetweenStereo", 10), -kLargestDrawingValue,
                                kLargestDrawingValue);
    settings_.readResidues = ini.GetInt("3DSTRUCTURE", "prReadResid", 0);
    settings_.classicPlots = ini.GetInt("COLORS&SIZES", "ClassicPlots", 0) == 1 ? 1 : 0;
}

bool DataCommon::WriteIni(const std::string& path)
{
    // Starting from the existing file keeps its other lines and lets the checks below see which
    // optional keys it already names. When there is no file, the profile starts empty and Save
    // creates it.
    ProfileFile ini = ProfileFile::Load(path);

    ini.Set("COMMON", "PropertyFile", properties_.file);
    ini.SetInt("COMMON", "PropertyInStatusString", settings_.statusProperty);
    ini.Set("COMMON", "Fragments", PutFragments());
    ini.SetInt("COMMON", "GapMode", settings_.gapMode);
    ini.SetInt("COMMON", "MaxFactor", settings_.maxFactors);
    ini.SetInt("COMMON", "MinFactor", settings_.minFactors);
    // A file that never named the setting keeps not naming it while it has its default.
    if (settings_.maxResults != kDefaultMaxResults || ini.Get("COMMON", "MaxResults")) ini.SetInt("COMMON", "MaxResults", settings_.maxResults);

    for (int k = 0; k < kFactorSets; ++k) {
        const std::string section = "Factor" + std::to_string(k + 1);
        const FactorSet& f = factorSets_[k];
        // A set that is not ready keeps its keys but with empty values, so its leftover lists and
        // frames do not reach the file.
        const bool ready = f.ready == 1;
        ini.SetInt(section, "prReady", f.ready);
        ini.Set(section, "Function", ready ? PutFactorFunction(k) : "");
        ini.Set(section, "Property", ready ? PutFactorProperty(k) : "");
        ini.Set(section, "Frame", ready ? std::to_string(f.site) : "");
        ini.Set(section, "MaxFrame", ready ? std::to_string(f.maxFrame) : "");
        ini.Set(section, "MinFrame", ready ? std::to_string(f.minFrame) : "");
    }

    for (int i = 0; i < kTextElements; ++i)
        ini.Set("COLORS&SIZES", StringText(kTextElementNames + i), pair(settings_.textColours[i].fg, settings_.textColours[i].bg));
    // A colour that is not in the palette is saved as the last index, so the next ReadIni gives it
    // the last entry's colour.
    for (int i = 0; i < kStyles3D; ++i)
        ini.Set("COLORS&SIZES", StringText(k3DElementNames + i), pair(PaletteIndex(settings_.style3D[i].colour), settings_.style3D[i].size));
    ini.SetInt("COLORS&SIZES", "Background", PaletteIndex(settings_.background3D));
    ini.Set("COLORS&SIZES", "Seq1D", PutFont(settings_.seqFont));
    ini.Set("COLORS&SIZES", "Name1D", PutFont(settings_.nameFont));
    // Written only once chosen, so that a settings file of the plain colours stays as it was.
    if (settings_.classicPlots || ini.GetInt("COLORS&SIZES", "ClassicPlots", -1) != -1)
        ini.SetInt("COLORS&SIZES", "ClassicPlots", settings_.classicPlots);

    ini.SetInt("FAMILY", "LengthNamesInWin", settings_.nameWidth);
    ini.SetInt("FAMILY", "LengthActivityInWin", settings_.activityWidth);
    ini.SetInt("FAMILY", "ModeOfReflectSequ", settings_.differMode);
    ini.SetInt("FAMILY", "SortOfFamily", settings_.sortOrder);
    // Only a native family is named; after reading a foreign format the file keeps the last native one.
    if (hasNativeExtension(family_.file)) ini.Set("FAMILY", "FamilyFile", family_.file);

    ini.SetInt("3DSTRUCTURE", "CutoffRadius", settings_.cutoffRadius);
    ini.SetInt("3DSTRUCTURE", "TypeOfAtomUseInCalcRadius", settings_.showAtoms);
    ini.SetInt("3DSTRUCTURE", "prStereo", settings_.stereo);
    ini.SetInt("3DSTRUCTURE", "StereoAngle", settings_.stereoAngle);
    ini.SetInt("3DSTRUCTURE", "prDrawNonActiveWindow", settings_.drawNonActive3D);
    ini.SetInt("3DSTRUCTURE", "DistanceBetweenStereo", settings_.stereoDistance);
    ini.SetInt("3DSTRUCTURE", "prReadResid", settings_.readResidues);

    // The history is marked only after a successful write; on failure it stays as it was and the
    // caller gets false.
    if (!ini.Save(path)) return false;
    history.MarkProjectSaved(*this);
    return true;
}
