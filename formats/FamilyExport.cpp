// Saving the family: the native format and its ClustalV and Pearson exports.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/FamilyFormat.h"
#include "formats/TextInput.h"
#include "resources/StringTable.h"
#include "workspace/OutputFile.h"
#include "workspace/DataCommon.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStringFamilyFilter = 104;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kPearsonLine = 70;
constexpr std::size_t kClustalBlock = 50;
constexpr std::size_t kClustalName = 10;

enum class FamilyFormat { Native, ClustalV, Pearson };

FamilyFormat FormatOfName(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".SSQ") return FamilyFormat::Pearson;
    if (extension == ".ALN") return FamilyFormat::ClustalV;
    return FamilyFormat::Native;
}

// The name part of a file name (no drive, directory or extension); names written on
// other systems may use backslashes.
std::string NamePart(const std::string& path)
{
    std::size_t start = path.find_last_of("/\\:");
    std::string name = start == std::string::npos ? path : path.substr(start + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Pairs of description and pattern from a filter text "desc|pattern|desc|pattern".
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

// Exactly `length` columns of a row; a short row is completed with gaps.
std::string Columns(const std::string& row, std::size_t length)
{
    std::string text = row.substr(0, length);
    text.resize(length, '-');
    return text;
}

// The proteins in the order they were read, whatever order the window shows.
std::vector<const SequenceRecord*> InFileOrder(const DataCommon& data)
{
    std::vector<const SequenceRecord*> records;
    for (int i = 0; i < data.seqCount; ++i) records.push_back(&data.seq[i]);
    std::stable_sort(records.begin(), records.end(),
                     [](const SequenceRecord* a, const SequenceRecord* b) { return a->fileOrder < b->fileOrder; });
    return records;
}

void AppendLines(std::string& out, std::string_view text, std::size_t width)
{
    for (std::size_t pos = 0; pos < text.size(); pos += width) {
        out += text.substr(pos, width);
        out += kLineEnd;
    }
}

std::string NativeText(const DataCommon& data)
{
    std::string out;
    for (std::string_view line : kFamilyHeader) {
        out += line;
        out += kLineEnd;
    }
    if (data.residueCount > 0) {
        out += data.structureFile;
        out += kLineEnd;
        for (int flag : data.branchFlags) out += std::to_string(flag) + " ";
        out += kLineEnd;
        out += data.structSeq;
        out += kLineEnd;
    } else {
        for (int i = 0; i < 3; ++i) out += kLineEnd;
    }
    for (const SequenceRecord* protein : InFileOrder(data)) {
        const SequenceRecord& record = *protein;
        out += NameLine(record.name);
        out += kLineEnd;
        out += Columns(record.aligned, data.alignLength);
        out += kLineEnd;
        out += FixedDecimals(record.activity, 4);
        out += kLineEnd;
        out += std::to_string(record.group);
        out += kLineEnd;
        out += "//";
        out += kLineEnd;
    }
    return out;
}

std::string PearsonText(const DataCommon& data)
{
    std::string out;
    auto entry = [&out](const std::string& name, const std::string& row) {
        out += ">" + name;
        out += kLineEnd;
        AppendLines(out, row, kPearsonLine);
    };
    for (const SequenceRecord* protein : InFileOrder(data))
        entry(protein->name, Columns(protein->aligned, data.alignLength));
    std::string structure = NamePart(data.structureFile);
    if (!structure.empty()) entry(structure, data.structSeq);
    return out;
}

std::string ClustalText(const DataCommon& data)
{
    std::string out = "CLUSTAL V multiple sequence alignment ";
    for (int i = 0; i < 3; ++i) out += kLineEnd;

    const std::size_t length = static_cast<std::size_t>(std::max(data.alignLength, 0));
    std::vector<std::pair<std::string, std::string>> rows;
    for (const SequenceRecord* protein : InFileOrder(data)) rows.emplace_back(protein->name, Columns(protein->aligned, length));
    std::string structure = NamePart(data.structureFile);
    if (!structure.empty()) rows.emplace_back(structure, data.structSeq.substr(0, length));

    for (std::size_t offset = 0; offset < length; offset += kClustalBlock) {
        for (const auto& [name, row] : rows) {
            std::string label = name.substr(0, kClustalName);
            label.resize(kClustalName, ' ');
            out += label + "       ";
            if (offset < row.size()) out += std::string_view(row).substr(offset, kClustalBlock);
            out += kLineEnd;
        }
        out += kLineEnd;
        out += kLineEnd;
    }
    return out;
}

} // namespace

int DataCommon::SaveSequences()
{
    if (seqCount == 0) {
        familyFile.clear();
        familyChanged = 0;
        return 1;
    }
    FileDialogRequest request;
    request.save = true;
    request.filters = FilterPairs(StringText(kStringFamilyFilter));
    request.directory = dataDir;
    auto answer = ui.askFileName(request);
    if (!answer || answer->path.empty()) return 0;
    return SaveSequencesAs(answer->path);
}

int DataCommon::SaveSequencesAs(const std::string& path)
{
    // Written in file order from the rows as they are, so the workspace keeps its order
    // and its active range exactly; only the differ display is lifted, so that no '.'
    // reaches the file.
    const int keptDifferMode = differMode;
    differMode = 0;
    SequMode(0);
    const FamilyFormat format = FormatOfName(path);
    std::string text;
    switch (format) {
    case FamilyFormat::Native: text = NativeText(*this); break;
    case FamilyFormat::ClustalV: text = ClustalText(*this); break;
    case FamilyFormat::Pearson: text = PearsonText(*this); break;
    }
    differMode = keptDifferMode;
    SequMode(differMode);

    std::string error;
    if (!WriteOutputFile(path, text, &error)) {
        ui.messageBox("Kelmor", "The family was not saved (" + error + ").\nAn existing file of that name is unchanged.",
                      MsgIcon::Stop, MsgButtons::Ok);
        return 0;
    }
    // An export keeps neither activities nor groups nor the structure: only a native
    // save makes the family safe on disk, so only it clears the change mark.
    if (format == FamilyFormat::Native) familyChanged = 0;
    familyFile = fs::path(path).replace_extension(".nsa").string();
    return 1;
}
