// Changes of the family that put back what was kept aside or close it.

#include <algorithm>

#include "workspace/DataCommon.h"
#include "workspace/TotalModeScope.h"

void DataCommon::PutFamilyRows(const EditState& state)
{
    // The rows were kept in total display; the differ display's marks come back after them.
    const TotalModeScope total(*this);
    if (static_cast<int>(family_.seq.size()) < state.seqCount)
        family_.seq.resize(static_cast<std::size_t>(state.seqCount));
    for (const auto& [index, record] : state.rows)
        if (index >= 0 && index < static_cast<int>(family_.seq.size())) family_.seq[index] = record;
    family_.seqCount = state.seqCount;
    family_.alignLength = state.alignLength;
    family_.activeCount = state.activeCount;
    family_.structSeq = state.structSeq;
}

void DataCommon::PutProteins(const std::vector<SequenceRecord>& records, int active)
{
    const std::size_t count = std::min(records.size(), family_.seq.size());
    std::copy(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count), family_.seq.begin());
    family_.activeCount = active;
}

void DataCommon::CloseFamily()
{
    FreeSeqMem();
    family_.alignLength = 0;
    family_.activeCount = 0;
    family_.file.clear();
    family_.changed = 0;
}
