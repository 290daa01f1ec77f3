// Reading the native family file and the per-sequence memory every family reader uses.

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "formats/FamilyFormat.h"
#include "formats/FamilyRecords.h"
#include "formats/NameCut.h"
#include "formats/TextInput.h"
#include "workspace/DataCommon.h"
#include "workspace/FamilySnapshot.h"

namespace {

constexpr int kStringInvalidFormat = 123;
constexpr int kStringMemoryError = 112;
constexpr const char* kReadErrorCaption = "Read Family ERROR";

// Reads the records of the file, checking each; the error is shown and false returned
// when one does not fit. `each` gets every record in file order.
template <typename Each>
bool ReadRecords(DataCommon& data, TextFileReader& file, FamilyHeader& header, Each each)
{
    FamilyRecordReader reader(file, data.family().file);
    FamilyRecord record;
    if (reader.readHeader(header))
        while (reader.next(record)) each(record);
    if (reader.error().empty()) return true;
    data.ui.messageBox(kReadErrorCaption, reader.error(), MsgIcon::None, MsgButtons::Ok);
    return false;
}

} // namespace

int DataCommon::IsValidFile(int add)
{
    TextFileReader file(family_.file);
    if (file.notRegular()) ui.messageBox(kReadErrorCaption, NotRegularFileText(family_.file), MsgIcon::None, MsgButtons::Ok);
    if (!file.isOpen()) return 0;

    auto fail = [this](int stringId) {
        family_.seqCount = 0;
        Message(stringId, kReadErrorCaption, MsgIcon::None);
        return 0;
    };

    std::string line;
    if (!file.readLine(line, kFamilyLineLimit) || !line.starts_with(kFamilyMarker.substr(0, kFamilyMarkerCompared)))
        return fail(kStringInvalidFormat);

    // Every record is checked before anything is allocated; the first row sets the length of all.
    file.rewind();
    FamilyHeader header;
    int count = 0;
    readSize_.nLen = 0;
    const bool whole = ReadRecords(*this, file, header, [&](const FamilyRecord& record) {
        if (count++ == 0) readSize_.nLen = static_cast<int>(std::min<std::size_t>(record.aligned.size(), std::numeric_limits<int>::max()));
    });
    if (!whole) {
        family_.seqCount = 0;
        return 0;
    }
    readSize_.nNum = count;
    if (!GetSeqMem(add)) return fail(kStringMemoryError);
    return 1;
}

int DataCommon::FamInMem()
{
    TextFileReader file(family_.file);
    if (!file.isOpen()) return 0;

    // Read aside, so that a file changed since it was checked leaves the workspace as it was.
    FamilyHeader header;
    std::vector<FamilyRecord> records;
    if (!ReadRecords(*this, file, header, [&](const FamilyRecord& record) { records.push_back(record); })) return 0;
    if (static_cast<int>(records.size()) != readSize_.nNum) return 0;

    // Only a family naming a structure may be given up (see below): the copy is kept for it.
    std::optional<FamilySnapshot> before;
    if (!header.structureFile.empty()) before.emplace(*this);

    structure_.file = header.structureFile;
    structure_.branchFlags = header.branchFlags;
    family_.structSeq = header.structSeq;
    for (int i = 0; i < readSize_.nNum; ++i) {
        FamilyRecord& read = records[static_cast<std::size_t>(i)];
        SequenceRecord& record = family_.seq[family_.seqCount + i];
        record.name = CutName(read.name, kMaxNameLength);
        record.fileOrder = family_.seqCount + i;
        read.aligned.resize(readSize_.nLen, '-');
        DotsToGaps(read.aligned);
        record.aligned = std::move(read.aligned);
        record.activity = read.activity;
        record.group = read.group;
    }

    family_.seqCount += readSize_.nNum;
    family_.alignLength = readSize_.nLen;
    family_.activeCount = family_.seqCount;
    SortByGroup();
    Sort();
    // The structure keeps the chosen subunits and the aligned row of the file; a user who
    // would rather keep a row that no longer fits the file gets the workspace back unread,
    // the structure already loaded included.
    if (structure_.file.empty()) Free3DBuf();
    else if (StructInMemory(0) == kStructureDeclined) {
        before->restore(*this);
        return 0;
    }
    return 1;
}

int DataCommon::GetSeqMem(int add)
{
    try {
        family_.seq.resize(static_cast<std::size_t>(family_.seqCount) + static_cast<std::size_t>(readSize_.nNum) + 1);
        if (family_.alignLength < readSize_.nLen) {
            for (int i = 0; i < family_.seqCount; ++i) {
                family_.seq[i].aligned.resize(family_.alignLength, '-');
                family_.seq[i].aligned.resize(readSize_.nLen, '-');
            }
        }
        readSize_.nLen = std::max(readSize_.nLen, family_.alignLength);
        for (int i = add ? family_.seqCount : 0; i <= family_.seqCount + readSize_.nNum; ++i) {
            family_.seq[i] = SequenceRecord{};
            family_.seq[i].aligned.reserve(readSize_.nLen + 10);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void DataCommon::FreeSeqMem()
{
    family_.seq.clear();
    family_.seqCount = 0;
}
