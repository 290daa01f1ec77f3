#include "analysis/FactorColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "factors/FactorColumn.h"
#include "factors/FactorOrder.h"
#include "workspace/DataCommon.h"

namespace {

constexpr std::size_t kBytesPerSlot = sizeof(FactorSlot);

} // namespace

bool FactorColumns::List(DataCommon& dc, int setCount, std::size_t memoryLimit, std::mutex& lock)
{
    dc_ = &dc;
    lock_ = &lock;
    rows_ = std::clamp(dc.activeCount, 0, kMaxSeqHandles);
    stride_ = StrideFor(rows_);

    activities_.assign(static_cast<std::size_t>(stride_), 0.0);
    for (int i = 0; i < rows_; ++i) activities_[i] = dc.seq[i].activity;
    double mean = 0;
    for (int i = 0; i < rows_; ++i) mean += activities_[i];
    mean = rows_ > 0 ? mean / rows_ : 0.0;
    double spread = 0;
    for (int i = 0; i < rows_; ++i) spread += (activities_[i] - mean) * (activities_[i] - mean);
    scaledActivities_.assign(static_cast<std::size_t>(stride_), 0.0);
    if (spread > 0) {
        const double scale = 1 / std::sqrt(spread);
        for (int i = 0; i < rows_; ++i) scaledActivities_[i] = (activities_[i] - mean) * scale;
        activityScaleRatio_ = 1 + rows_ * mean * mean / spread;
    } else {
        activityScaleRatio_ = std::numeric_limits<double>::infinity();
    }

    bytesUsed_ = 2 * static_cast<std::size_t>(stride_) * sizeof(double);
    sets_.assign(static_cast<std::size_t>(setCount), SetColumns{});
    for (int set = 0; set < setCount; ++set) {
        const FactorSet& t = dc.factorSet[set];
        std::vector<FactorSlot>& slots = sets_[set].slots;
        FactorSlot s = FirstFactor(t, dc.setSiteBegin[set]);
        do {
            bytesUsed_ += kBytesPerSlot;
            if (bytesUsed_ > memoryLimit) {
                sets_.clear();
                return false;
            }
            slots.push_back(s);
        } while (NextFactor(s, t, dc.setSiteBegin[set], dc.setSiteEnd[set]));
        slots.shrink_to_fit();
    }
    return true;
}

void FactorColumns::Store(const std::vector<int>& preference, std::size_t memoryLimit, int threads)
{
    const std::size_t perColumn = static_cast<std::size_t>(stride_) * sizeof(double) + sizeof(RowMask) + sizeof(ColumnStats);
    for (int set : preference) {
        SetColumns& s = sets_[set];
        const std::size_t count = s.slots.size();
        if (count > (memoryLimit - std::min(memoryLimit, bytesUsed_)) / perColumn) continue;
        bytesUsed_ += count * perColumn;
        s.values.assign(count * static_cast<std::size_t>(stride_), 0.0);
        s.present.assign(count, RowMask{});
        s.stats.assign(count, ColumnStats{});
        // Every thread takes every threads-th factor.
        auto compute = [this, set, count, threads, &s](int first) {
            ColumnScratch scratch;
            for (std::size_t i = static_cast<std::size_t>(first); i < count; i += static_cast<std::size_t>(threads)) {
                double* values = s.values.data() + i * static_cast<std::size_t>(stride_);
                ComputeRaw(set, s.slots[i], values, s.present[i], scratch);
                s.stats[i] = Describe(values, s.present[i]);
            }
        };
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t) helpers.emplace_back(compute, t);
        compute(0);
        for (std::thread& h : helpers) h.join();
    }
}

ColumnView FactorColumns::Column(int set, std::int64_t index, ColumnBuffer& buffer) const
{
    if (Stored(set)) return StoredColumn(set, index);
    buffer.values.assign(static_cast<std::size_t>(stride_), 0.0);
    ComputeRaw(set, Slot(set, index), buffer.values.data(), buffer.present, buffer.scratch);
    buffer.stats = Describe(buffer.values.data(), buffer.present);
    return {buffer.values.data(), &buffer.present, &buffer.stats};
}

void FactorColumns::ComputeRaw(int set, const FactorSlot& slot, double* values, RowMask& present,
                               ColumnScratch& scratch) const
{
    const DataCommon& dc = *dc_;
    const std::size_t nSeq = static_cast<std::size_t>(std::clamp(dc.seqCount, 0, kMaxSeqHandles));
    scratch.values.resize(nSeq);
    scratch.missing.resize(nSeq);
    auto take = [&](const double* computed, const int* missing) {
        present = RowMask{};
        for (int i = 0; i < rows_; ++i) {
            const bool has = missing[i] == 0;
            values[i] = has ? computed[i] : 0.0;
            if (has) present.Set(i);
        }
    };
    if (ComputeSequenceFactor(dc, slot, scratch.values.data(), scratch.missing.data())) {
        take(scratch.values.data(), scratch.missing.data());
        return;
    }
    // Slot 0 of the workspace serves as the place of computation; it is put back afterwards.
    const std::lock_guard<std::mutex> guard(*lock_);
    DataCommon& workspace = *dc_;
    const FactorSlot keptSlot = workspace.factorSlot[0];
    const int keptSet = workspace.slotSet[0];
    workspace.factorSlot[0] = slot;
    workspace.slotSet[0] = set;
    workspace.CalcFactor(0);
    take(workspace.factorValues.data(), workspace.missing.data());
    workspace.factorSlot[0] = keptSlot;
    workspace.slotSet[0] = keptSet;
}

ColumnStats FactorColumns::Describe(const double* values, const RowMask& present) const
{
    ColumnStats st;
    const int count = present.Count();
    st.complete = count == rows_;
    st.zero = std::all_of(values, values + rows_, [](double v) { return v == 0; });
    if (count == 0) return st;
    double sum = 0;
    for (int i = 0; i < rows_; ++i) sum += values[i]; // rows without a value hold 0
    st.mean = sum / count;
    double spread = 0;
    for (int i = 0; i < rows_; ++i)
        if (present.Has(i)) spread += (values[i] - st.mean) * (values[i] - st.mean);
    st.spread = spread;
    if (spread > 0) {
        st.inverseNorm = 1 / std::sqrt(spread);
        st.scaleRatio = 1 + count * st.mean * st.mean / spread;
    } else {
        st.scaleRatio = std::numeric_limits<double>::infinity();
    }
    if (st.complete) {
        double cross = 0;
        for (int i = 0; i < rows_; ++i) cross += (values[i] - st.mean) * scaledActivities_[i];
        st.crossActivity = cross;
    }
    return st;
}
