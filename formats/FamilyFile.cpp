// Reading the native family file and the per-sequence memory every family reader uses.

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <string>

#include "formats/FamilyFormat.h"
#include "formats/TextInput.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kStringInvalidFormat = 123;
constexpr int kStringMemoryError = 112;
constexpr const char* kReadErrorCaption = "Read Family ERROR";

bool IsComment(const std::string& line)
{
    return line.starts_with("//");
}

// The next line that is not a comment; false at the end of the file.
bool ReadDataLine(TextFileReader& file, std::string& line)
{
    while (file.readLine(line, kFamilyLineLimit))
        if (!IsComment(line)) return true;
    return false;
}

// Eight integers: the first at the start of the line, each further one after the next
// space; values the line does not hold are 0.
std::array<int, 8> ParseBranchFlags(const std::string& line)
{
    std::array<int, 8> flags{};
    std::size_t pos = 0;
    for (std::size_t k = 0; k < flags.size(); ++k) {
        if (k > 0) {
            pos = line.find(' ', pos);
            if (pos == std::string::npos) break;
            ++pos;
        }
        flags[k] = LeadingInt(std::string_view(line).substr(pos));
    }
    return flags;
}

// The first data line of the records; activities and groups are the third and fourth of each.
constexpr int kHeaderDataLines = 3;

// Why an activity or group line cannot be taken, or empty when it can.
std::string NumberProblem(const std::string& path, int lineNumber, int dataLine, const std::string& line)
{
    if (dataLine < kHeaderDataLines) return {};
    const int field = (dataLine - kHeaderDataLines) % 4;
    const bool bad = (field == 2 && !CheckedLeadingDouble(line)) || (field == 3 && !CheckedLeadingInt(line));
    if (!bad) return {};
    return path + ", line " + std::to_string(lineNumber) + ": \"" + line.substr(0, 40) + "\" is not a valid " +
           (field == 2 ? "activity." : "group number.");
}

} // namespace

int DataCommon::IsValidFile(int add)
{
    TextFileReader file(familyFile);
    if (file.notRegular()) ui.messageBox(kReadErrorCaption, NotRegularFileText(familyFile), MsgIcon::None, MsgButtons::Ok);
    if (!file.isOpen()) return 0;

    auto fail = [this](int stringId) {
        seqCount = 0;
        Message(stringId, kReadErrorCaption, MsgIcon::None);
        return 0;
    };

    std::string line;
    int dataLines = 0;
    for (int lineNumber = 1; file.readLine(line, kFamilyLineLimit); ++lineNumber) {
        if (IsComment(line)) continue;
        if (const std::string problem = NumberProblem(familyFile, lineNumber, dataLines, line); !problem.empty()) {
            seqCount = 0;
            ui.messageBox(kReadErrorCaption, problem, MsgIcon::None, MsgButtons::Ok);
            return 0;
        }
        ++dataLines;
    }
    if (dataLines > kHeaderDataLines && (dataLines - kHeaderDataLines) % 4 != 0)
        ui.messageBox(kReadErrorCaption, familyFile + ": the last protein record is incomplete.", MsgIcon::Warning, MsgButtons::Ok);
    nNum = (dataLines - 2) / 4;

    file.rewind();
    if (!file.readLine(line, kFamilyLineLimit) || !line.starts_with(kFamilyMarker.substr(0, kFamilyMarkerCompared)))
        return fail(kStringInvalidFormat);

    // The first protein's sequence, the fifth data line, sets the length of all.
    file.rewind();
    nLen = 0;
    for (int seen = 0; seen < 5 && ReadDataLine(file, line);)
        if (++seen == 5) nLen = static_cast<int>(std::min<std::size_t>(line.size(), std::numeric_limits<int>::max()));

    if (!GetSeqMem(add)) return fail(kStringMemoryError);
    return 1;
}

int DataCommon::FamInMem()
{
    TextFileReader file(familyFile);
    if (!file.isOpen()) return 0;

    std::string line;
    structureFile = ReadDataLine(file, line) ? line : std::string();
    branchFlags = ParseBranchFlags(ReadDataLine(file, line) ? line : std::string());
    structSeq = ReadDataLine(file, line) ? line : std::string();
    Free3DBuf();

    // Records go to the memory that IsValidFile sized; the spare record after the last
    // one takes an incomplete trailing record, and nothing is written beyond it.
    const int spare = seqCount + nNum;
    int j = seqCount;
    int field = 0;
    while (j <= spare && ReadDataLine(file, line)) {
        SequenceRecord& record = seq[j];
        switch (field) {
        case 0:
            record.name = NameFromLine(line).substr(0, kMaxNameLength);
            record.fileOrder = j;
            break;
        case 1:
            line.resize(nLen, '-');
            DotsToGaps(line);
            record.aligned = line;
            break;
        case 2: record.activity = LeadingDouble(line); break;
        default:
            record.group = LeadingInt(line);
            ++j;
            break;
        }
        field = (field + 1) % 4;
    }

    seqCount += nNum;
    alignLength = nLen;
    activeCount = seqCount;
    SortByGroup();
    Sort();
    // The structure keeps the chosen subunits and the aligned row of the file.
    if (!structureFile.empty()) StructInMemory(0);
    return 1;
}

int DataCommon::GetSeqMem(int add)
{
    try {
        seq.resize(static_cast<std::size_t>(seqCount) + static_cast<std::size_t>(nNum) + 1);
        if (alignLength < nLen) {
            for (int i = 0; i < seqCount; ++i) {
                seq[i].aligned.resize(alignLength, '-');
                seq[i].aligned.resize(nLen, '-');
            }
        }
        nLen = std::max(nLen, alignLength);
        for (int i = add ? seqCount : 0; i <= seqCount + nNum; ++i) {
            seq[i] = SequenceRecord{};
            seq[i].aligned.reserve(nLen + 10);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void DataCommon::FreeSeqMem()
{
    seq.clear();
    seqCount = 0;
}
