// Saving the family: the native format and its ClustalV and Pearson exports.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/FamilyExport.h"
#include "formats/FamilyFormat.h"
#include "formats/NameCut.h"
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

constexpr std::string_view kFastaLineEnd = "\n";

} // namespace

std::optional<FamilyFormat> FamilyFormatOfName(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".SSQ") return FamilyFormat::Pearson;
    if (extension == ".ALN") return FamilyFormat::ClustalV;
    if (extension == ".FA" || extension == ".FASTA" || extension == ".FAA") return FamilyFormat::Fasta;
    if (extension == ".NSA") return FamilyFormat::Native;
    return std::nullopt;
}

namespace {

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
    for (int i = 0; i < data.family().seqCount; ++i) records.push_back(&data.family().seq[i]);
    std::stable_sort(records.begin(), records.end(),
                     [](const SequenceRecord* a, const SequenceRecord* b) { return a->fileOrder < b->fileOrder; });
    return records;
}

void AppendLines(std::string& out, std::string_view text, std::size_t width, std::string_view lineEnd)
{
    for (std::size_t pos = 0; pos < text.size(); pos += width) {
        out += text.substr(pos, width);
        out += lineEnd;
    }
}

std::string NativeText(const DataCommon& data)
{
    std::string out;
    for (std::string_view line : kFamilyHeader) {
        out += line;
        out += kLineEnd;
    }
    if (data.structure().residueCount > 0) {
        out += data.structure().file;
        out += kLineEnd;
        for (int flag : data.structure().branchFlags) out += std::to_string(flag) + " ";
        out += kLineEnd;
        out += data.family().structSeq;
        out += kLineEnd;
    } else {
        for (int i = 0; i < 3; ++i) out += kLineEnd;
    }
    for (const SequenceRecord* protein : InFileOrder(data)) {
        const SequenceRecord& record = *protein;
        out += NameLine(record.name);
        out += kLineEnd;
        out += Columns(record.aligned, data.family().alignLength);
        out += kLineEnd;
        out += ExactDecimals(record.activity, 4);
        out += kLineEnd;
        out += std::to_string(record.group);
        out += kLineEnd;
        out += "//";
        out += kLineEnd;
    }
    return out;
}

// Pearson files end their lines with CR LF as the program always wrote them; FASTA files
// for other tools end them with LF.
std::string PearsonText(const DataCommon& data, std::string_view lineEnd)
{
    std::string out;
    auto entry = [&](const std::string& name, const std::string& row) {
        out += ">" + name;
        out += lineEnd;
        AppendLines(out, row, kPearsonLine, lineEnd);
    };
    for (const SequenceRecord* protein : InFileOrder(data))
        entry(protein->name, Columns(protein->aligned, data.family().alignLength));
    std::string structure = NamePart(data.structure().file);
    if (!structure.empty()) entry(structure, data.family().structSeq);
    return out;
}

// The ClustalV name field of each row: the name cut to 10 bytes between characters. Names
// that differ but would be cut to the same label get a numbered label ("INS_HUMA~2"), so
// that no two rows of the export share a name; `renamed` counts them.
std::vector<std::string> ClustalLabels(const std::vector<std::string>& names, int& renamed)
{
    std::map<std::string, std::string> fullNameOf;
    std::vector<std::string> labels;
    renamed = 0;
    for (const std::string& name : names) {
        std::string label = CutName(name, kClustalName);
        for (int n = 2; fullNameOf.contains(label) && fullNameOf[label] != name; ++n) {
            std::string suffix(1, '~');
            suffix += std::to_string(n);
            label = CutName(name, kClustalName - suffix.size()) + suffix;
        }
        if (label != CutName(name, kClustalName)) ++renamed;
        fullNameOf.emplace(label, name);
        labels.push_back(label);
    }
    return labels;
}

std::string ClustalText(const DataCommon& data, int& renamed)
{
    std::string out = "CLUSTAL V multiple sequence alignment ";
    for (int i = 0; i < 3; ++i) out += kLineEnd;

    const std::size_t length = static_cast<std::size_t>(std::max(data.family().alignLength, 0));
    std::vector<std::string> names;
    std::vector<std::string> rows;
    for (const SequenceRecord* protein : InFileOrder(data)) {
        names.push_back(protein->name);
        rows.push_back(Columns(protein->aligned, length));
    }
    std::string structure = NamePart(data.structure().file);
    if (!structure.empty()) {
        names.push_back(structure);
        rows.push_back(data.family().structSeq.substr(0, length));
    }
    const std::vector<std::string> labels = ClustalLabels(names, renamed);

    for (std::size_t offset = 0; offset < length; offset += kClustalBlock) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::string label = labels[r];
            label.resize(kClustalName, ' ');
            out += label + "       ";
            if (offset < rows[r].size()) out += std::string_view(rows[r]).substr(offset, kClustalBlock);
            out += kLineEnd;
        }
        out += kLineEnd;
        out += kLineEnd;
    }
    return out;
}

// What a file of `format` cannot hold of the family, one phrase each with its count.
std::vector<std::string> ExportLosses(const DataCommon& data, FamilyFormat format, int renamed)
{
    std::vector<std::string> losses;
    if (format == FamilyFormat::Native) return losses;
    auto count = [&](auto test) {
        int n = 0;
        for (int i = 0; i < data.family().seqCount; ++i) n += test(data.family().seq[i]) ? 1 : 0;
        return n;
    };
    auto phrase = [&](int n, const std::string& what) {
        if (n > 0) losses.push_back(std::to_string(n) + " " + what);
    };
    phrase(count([](const SequenceRecord& r) { return r.activity != 0.0; }), "activities (read back as 0)");
    phrase(count([](const SequenceRecord& r) { return r.group != 1; }), "groups other than 1 (read back as 1)");
    if (!NamePart(data.structure().file).empty())
        losses.push_back("the link to the structure " + data.structure().file +
                         " (its row is written as one more sequence)");
    if (format == FamilyFormat::ClustalV) {
        phrase(count([](const SequenceRecord& r) { return r.name.size() > kClustalName; }),
               "names cut to " + std::to_string(kClustalName) + " characters");
        phrase(renamed, "cut names numbered to keep them apart");
    }
    return losses;
}

} // namespace

int DataCommon::SaveSequences()
{
    if (family_.seqCount == 0) {
        family_.file.clear();
        family_.changed = 0;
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
    const int keptDifferMode = settings_.differMode;
    settings_.differMode = 0;
    SequMode(0);
    // A name without a known extension is written in the native format.
    const FamilyFormat format = FamilyFormatOfName(path).value_or(FamilyFormat::Native);
    std::string text;
    int renamed = 0;
    switch (format) {
    case FamilyFormat::Native: text = NativeText(*this); break;
    case FamilyFormat::ClustalV: text = ClustalText(*this, renamed); break;
    case FamilyFormat::Pearson: text = PearsonText(*this, kLineEnd); break;
    case FamilyFormat::Fasta: text = PearsonText(*this, kFastaLineEnd); break;
    }
    settings_.differMode = keptDifferMode;
    SequMode(settings_.differMode);

    std::string error;
    if (!WriteOutputFile(path, text, &error)) {
        ui.messageBox("Kelmor", "The family was not saved (" + error + ").\nAn existing file of that name is unchanged.",
                      MsgIcon::Stop, MsgButtons::Ok);
        return 0;
    }
    // An export keeps neither activities nor groups nor the structure: only a native
    // save makes the family safe on disk, so only it clears the change mark.
    if (format == FamilyFormat::Native) family_.changed = 0;
    if (const auto losses = ExportLosses(*this, format, renamed); !losses.empty()) {
        std::string warning = path + " cannot hold everything of the family; not kept:";
        for (const std::string& loss : losses) warning += "\n  " + loss;
        ui.messageBox("Kelmor", warning, MsgIcon::Information, MsgButtons::Ok);
    }
    family_.file = fs::path(path).replace_extension(".nsa").string();
    return 1;
}
