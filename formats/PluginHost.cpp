// The host side of the import modules: the file-type table, the file dialogs, and
// reading a family through the first module that accepts the file.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include "formats/FamilyFormat.h"
#include "formats/ImportModule.h"
#include "formats/NameCut.h"
#include "plugins/common/PluginInterface.h"
#include "workspace/DataCommon.h"
#include "workspace/FamilySnapshot.h"
#include "workspace/Limits.h"

namespace {

constexpr const char* kNativeModule = "NULL";
constexpr int kStringMemoryError = 112;

struct FileType {
    const char* name;
    const char* module;
};

constexpr FileType kFileTypes[] = {
    {"Internal 1 files", "rdint1.so"},
    {"PEARSON files", "rdpears.so"},
    {"ClustalV files", "rdclust.so"},
    {"SWISS-PROT(EMBL) files", "rdswiss.so"},
    {"Intelligenetics files", "rdig.so"},
    {"NBRF/PIR files", "rdpir.so"},
    {"Stockholm files", "rdstock.so"},
    {"KELMOR files", kNativeModule},
};


// "description|pattern|description|pattern" as pairs.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t bar = filter.find('|'); bar != std::string::npos; bar = filter.find('|', start)) {
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(filter.substr(start));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

// The numbered entries of a module in one form: the 32-bit ones when the module exports
// all of them, else the 16-bit ones. Empty when the module lacks any of its form.
struct NumberedEntries {
    std::function<int()> maxLength;
    std::function<int()> numSeqs;
    std::function<void(int, char*)> sequence;
    std::function<const char*(int)> name;
    std::function<double(int)> activity;
    std::function<int(int)> group;

    explicit operator bool() const { return maxLength && numSeqs && sequence && name && activity && group; }

    template <typename Count, typename Length, typename Sequence, typename Name, typename Activity, typename Group>
    static NumberedEntries From(Count count, Length length, Sequence sequence, Name name, Activity activity,
                                Group group)
    {
        using N = std::conditional_t<std::is_same_v<Count, plugin::GetSeqNumSeqsFn>, int16_t, int32_t>;
        if (!count || !length || !sequence || !name || !activity || !group) return {};
        return {[length] { return int{length()}; },
                [count] { return int{count()}; },
                [sequence](int n, char* buffer) { sequence(static_cast<N>(n), buffer); },
                [name](int n) -> const char* { return name(static_cast<N>(n)); },
                [activity](int n) { return activity(static_cast<N>(n)); },
                [group](int n) { return int{group(static_cast<N>(n))}; }};
    }
};

// The entry points a reading needs, all present or the module is not usable.
struct ReadingEntries {
    plugin::IsValidGetSeqDllFn isValidGetSeqDll;
    plugin::InitGetSeqFn initGetSeq;
    NumberedEntries numbered;
};

NumberedEntries FindNumberedEntries(const ImportModule& module)
{
    NumberedEntries wide = NumberedEntries::From(
        module.find<plugin::GetSeqNumSeqs32Fn>("GetSeqNumSeqs32"), module.find<plugin::GetSeqMaxLength32Fn>("GetSeqMaxLength32"),
        module.find<plugin::GetSeqByNum32Fn>("GetSeqByNum32"), module.find<plugin::GetSeqNameByNum32Fn>("GetSeqNameByNum32"),
        module.find<plugin::GetAct32Fn>("GetAct32"), module.find<plugin::GetGroup32Fn>("GetGroup32"));
    if (wide) return wide;
    return NumberedEntries::From(
        module.find<plugin::GetSeqNumSeqsFn>("GetSeqNumSeqs"), module.find<plugin::GetSeqMaxLengthFn>("GetSeqMaxLength"),
        module.find<plugin::GetSeqByNumFn>("GetSeqByNum"), module.find<plugin::GetSeqNameByNumFn>("GetSeqNameByNum"),
        module.find<plugin::GetActFn>("GetAct"), module.find<plugin::GetGroupFn>("GetGroup"));
}

// Steps of a reading once a module has claimed the file; false at the first one
// that fails. Records go to the memory GetSeqMem prepared, seqCount and
// alignLength change only when every entry was read. `family` and `size` are data's own,
// handed over by its reader.
bool ReadFromModule(DataCommon& data, FamilyPart& family, DataCommon::ReadSize& size, const ReadingEntries& entries,
                    int add)
{
    const std::string& path = family.file;
    if (!entries.isValidGetSeqDll || entries.isValidGetSeqDll() == -1) return false;
    if (!entries.initGetSeq || entries.initGetSeq(path.c_str(), data.ui.ownerWindow(),
                                                  static_cast<int16_t>(data.pluginChoiceMode)) <= 0)
        return false;
    const NumberedEntries& numbered = entries.numbered;
    if (!numbered) return false;
    size.nLen = numbered.maxLength();
    if (size.nLen <= 0) return false;
    size.nNum = numbered.numSeqs();
    if (size.nNum <= 0) return false;
    if (!data.GetSeqMem(add)) return false;

    size.nEnd = family.seqCount + size.nNum;
    // The module's buffer promise is its own maximum length; nLen may have grown to
    // the loaded alignment's length, so the buffer holds both.
    std::vector<char> text;
    for (int j = family.seqCount; j < size.nEnd; ++j) {
        const int k = j - family.seqCount + 1;
        SequenceRecord& record = family.seq[j];
        const char* name = numbered.name(k);
        record.name = name ? CutName(std::string_view(name, strnlen(name, kMaxNameLength + 1)), kMaxNameLength) : std::string();
        text.assign(static_cast<size_t>(size.nLen) + 10, '\0');
        numbered.sequence(k, text.data());
        text[static_cast<size_t>(size.nLen)] = '\0';
        record.aligned = text.data();
        if (record.aligned.empty() || record.name.empty()) return false;
        record.aligned.resize(static_cast<size_t>(size.nLen), '-');
        DotsToGaps(record.aligned);
        record.activity = numbered.activity(k);
        if (!std::isfinite(record.activity)) {
            data.ui.messageBox("Read Family ERROR", path + ": the activity of " + record.name + " is not a number.",
                               MsgIcon::None, MsgButtons::Ok);
            return false;
        }
        record.group = numbered.group(k);
        record.fileOrder = j;
    }
    family.seqCount = size.nEnd;
    family.alignLength = size.nLen;
    return true;
}

} // namespace

// Every pattern together first, so that any family shows whatever filter the user had before.
const std::vector<std::pair<std::string, std::string>> kFamilyFilters = {
    {"All sequence files", "*.nsa;*.seq;*.fa;*.fasta;*.faa;*.ssq;*.aln;*.ref;*.ig;*.pir;*.sto;*.stk"},
    {"Kelmor families", "*.nsa"},
    {"Internal 1 files", "*.seq"},
    {"FASTA/Pearson files", "*.fa;*.fasta;*.faa;*.ssq"},
    {"ClustalV alignments", "*.aln"},
    {"SWISS-PROT/EMBL files", "*.ref"},
    {"IntelliGenetics files", "*.ig"},
    {"NBRF/PIR files", "*.pir"},
    {"Stockholm alignments", "*.sto;*.stk"},
    {"All files", "*"},
};

void DataCommon::FillFileTypes()
{
    fileTypeCount = static_cast<int>(std::size(kFileTypes));
    for (int i = 0; i < fileTypeCount; ++i) {
        fileTypeName[i] = kFileTypes[i].name;
        fileTypeModule[i] = kFileTypes[i].module;
    }
}

int DataCommon::GetSeqFileName()
{
    FileDialogRequest request;
    request.filters = kFamilyFilters;
    request.filterIndex = familyFilterIndex;
    request.directory = dataDir;
    const auto answer = ui.askFileName(request);
    if (!answer) return 0;
    family_.file = answer->path;
    if (answer->filterIndex >= 0 && answer->filterIndex < static_cast<int>(kFamilyFilters.size()))
        familyFilterIndex = answer->filterIndex;
    return 1;
}

int DataCommon::PrepareFileName(const std::string& filter, std::string& destination, int open)
{
    FileDialogRequest request;
    request.save = open == 0;
    request.filters = FilterPairs(filter);
    request.directory = dataDir;
    const auto answer = ui.askFileName(request);
    if (!answer) return 0;
    destination = answer->path;
    return 1;
}

int DataCommon::DoDLLLibrary(int add)
{
    // A failed add must not cost the user the family already in the workspace.
    std::optional<FamilySnapshot> before;
    if (add != 0) before.emplace(*this);
    int result = 0;
    try {
        result = ReadFamily(add);
    } catch (const std::bad_alloc&) {
        // A family larger than memory: the records read so far go, the message says why.
        FreeSeqMem();
        Message(kStringMemoryError, "Read Family ERROR", MsgIcon::None);
    }
    if (result == 0 && before) before->restore(*this);
    if (result != 0) FitSitesToAlignment();
    return result;
}

int DataCommon::ReadFamily(int add)
{
    if (add == 0) {
        family_.alignLength = 0;
        family_.seqCount = 0;
    }
    readSize_ = {};

    bool read = false;
    for (int i = 0; i < fileTypeCount; ++i) {
        if (fileTypeModule[i] == kNativeModule) {
            if (IsValidFile(add)) return FamInMem();
            continue;
        }
        const std::lock_guard oneReading(ImportModuleReading());
        ImportModule module(fileTypeModule[i]);
        const auto isValidFile = module.find<plugin::IsValidFileFn>("IsValidFile");
        if (!isValidFile) continue;
        const auto finish = module.find<plugin::FinishGetSeqFn>("FinishGetSeq");
        if (isValidFile(family_.file.c_str(), ui.ownerWindow()) == 0) {
            if (finish) finish();
            continue;
        }

        // This module handles the file: any failure from here on ends the search.
        const ReadingEntries entries{
            module.find<plugin::IsValidGetSeqDllFn>("IsValidGetSeqDLL"),
            module.find<plugin::InitGetSeqFn>("InitGetSeq"),
            FindNumberedEntries(module),
        };
        read = ReadFromModule(*this, family_, readSize_, entries, add);
        if (finish) finish();
        break;
    }
    if (read) return 1;
    readSize_.nLen = readSize_.nNum = 0;
    family_.alignLength = 0;
    family_.seqCount = 0;
    return 0;
}
