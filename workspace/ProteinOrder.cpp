// Order of the proteins: exchanging and moving them, sorting by activity or file position,
// and keeping the active proteins before the grayed ones.

#include <algorithm>
#include <utility>
#include <vector>

#include "workspace/DataCommon.h"
#include "workspace/TotalModeScope.h"

namespace {

constexpr int kIncreasingActivity = 0;
constexpr int kDecreasingActivity = 1;
constexpr int kAsInFile = 2;

// True when protein `a` comes strictly before protein `b` under the sort order.
bool SortsBefore(const SequenceRecord& a, const SequenceRecord& b, int order)
{
    switch (order) {
    case kIncreasingActivity: return a.activity < b.activity;
    case kDecreasingActivity: return a.activity > b.activity;
    case kAsInFile: return a.fileOrder < b.fileOrder;
    default: return false;
    }
}

// Sorts proteins first..last-1; proteins with equal keys keep their order.
void SortRange(std::vector<SequenceRecord>& records, int order, int first, int last)
{
    if (first >= last) return;
    std::stable_sort(records.begin() + first, records.begin() + last,
                     [order](const SequenceRecord& a, const SequenceRecord& b) { return SortsBefore(a, b, order); });
}

} // namespace

void DataCommon::Change(int a, int b)
{
    if (a < 0 || b < 0 || a >= family_.seqCount || b >= family_.seqCount || a == b) return;
    std::swap(family_.seq[a], family_.seq[b]);
}

void DataCommon::Shift(int from, int to)
{
    if (from < 0 || to < 0 || from >= family_.seqCount || to >= family_.seqCount) return;
    if (from < to) std::rotate(family_.seq.begin() + from, family_.seq.begin() + from + 1, family_.seq.begin() + to + 1);
    else if (from > to) std::rotate(family_.seq.begin() + to, family_.seq.begin() + from, family_.seq.begin() + from + 1);
}

int DataCommon::GetPos(int a, int toggle)
{
    if (a < 0 || a >= family_.seqCount) return 0;
    const bool fromActive = a < family_.activeCount;
    const int first = fromActive ? family_.activeCount : 0;
    const int last = fromActive ? family_.seqCount : family_.activeCount;
    if (toggle == 1) family_.seq[a].group = fromActive ? 0 : 1;

    // The first protein of the target range that `a` must precede.
    auto precedes = [&](const SequenceRecord& other) {
        switch (settings_.sortOrder) {
        case kIncreasingActivity: return other.activity >= family_.seq[a].activity;
        case kDecreasingActivity: return other.activity <= family_.seq[a].activity;
        case kAsInFile: return other.fileOrder > family_.seq[a].fileOrder;
        default: return false;
        }
    };
    int position = last;
    for (int i = first; i < last; ++i) {
        if (precedes(family_.seq[i])) {
            position = i;
            break;
        }
    }
    // Taking `a` out of the active range shifts the grayed range down by one.
    if (fromActive) --position;
    return std::max(position, 0);
}

void DataCommon::Sort()
{
    TotalModeScope total(*this); // row 0, the differ reference, may change
    const int split = std::clamp(family_.activeCount, 0, std::max(family_.seqCount, 0));
    SortRange(family_.seq, settings_.sortOrder, 0, split);
    SortRange(family_.seq, settings_.sortOrder, split, family_.seqCount);
}

void DataCommon::SortByGroup()
{
    // Grayed proteins of the active range go behind every other protein, in their order.
    const int split = std::clamp(family_.activeCount, 0, std::max(family_.seqCount, 0));
    const auto active = std::stable_partition(family_.seq.begin(), family_.seq.begin() + split,
                                              [](const SequenceRecord& s) { return s.group != 0; });
    std::rotate(active, family_.seq.begin() + split, family_.seq.begin() + std::max(family_.seqCount, 0));
    family_.activeCount = static_cast<int>(active - family_.seq.begin());
}

void DataCommon::SortWithoutGroup()
{
    // Moving the grayed proteins one by one (GetPos, then Shift) is quadratic. The same order
    // comes out of one pass: a grayed protein stops before the first active protein it must
    // precede, found by bisecting the running maximum of the active keys, and the grayed
    // proteins that stop before the same active one end up sorted among themselves.
    const int split = std::clamp(family_.activeCount, 0, std::max(family_.seqCount, 0));
    if (settings_.sortOrder != kIncreasingActivity && settings_.sortOrder != kDecreasingActivity && settings_.sortOrder != kAsInFile) {
        family_.activeCount = std::max(family_.seqCount, 0); // nothing precedes anything: they stay behind
        return;
    }
    // "Must precede" as key(other) >= key(moved), or > for the file order.
    const bool strict = settings_.sortOrder == kAsInFile;
    auto key = [this](const SequenceRecord& r) {
        if (settings_.sortOrder == kAsInFile) return static_cast<double>(r.fileOrder);
        return settings_.sortOrder == kIncreasingActivity ? r.activity : -r.activity;
    };
    std::vector<double> runningMax(split);
    for (int i = 0; i < split; ++i) runningMax[i] = i == 0 ? key(family_.seq[0]) : std::max(runningMax[i - 1], key(family_.seq[i]));

    struct Moved {
        int stop; // index of the active protein it goes before; split for the end
        double key;
        int index;
    };
    std::vector<Moved> moved;
    moved.reserve(static_cast<std::size_t>(std::max(family_.seqCount - split, 0)));
    for (int i = split; i < family_.seqCount; ++i) {
        const double k = key(family_.seq[i]);
        const auto at = strict ? std::upper_bound(runningMax.begin(), runningMax.end(), k)
                               : std::lower_bound(runningMax.begin(), runningMax.end(), k);
        moved.push_back({static_cast<int>(at - runningMax.begin()), k, i});
    }
    // Before one active protein: ascending keys; of equal keys the later one was put first,
    // except in the file order, where it went behind.
    std::sort(moved.begin(), moved.end(), [strict](const Moved& a, const Moved& b) {
        if (a.stop != b.stop) return a.stop < b.stop;
        if (a.key != b.key) return a.key < b.key;
        return strict ? a.index < b.index : a.index > b.index;
    });

    std::vector<SequenceRecord> merged;
    merged.reserve(family_.seq.size());
    auto next = moved.begin();
    for (int i = 0; i <= split; ++i) {
        for (; next != moved.end() && next->stop == i; ++next) merged.push_back(std::move(family_.seq[next->index]));
        if (i < split) merged.push_back(std::move(family_.seq[i]));
    }
    std::move(merged.begin(), merged.end(), family_.seq.begin());
    family_.activeCount = std::max(family_.seqCount, 0);
}
