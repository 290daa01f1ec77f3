/*
 * Turns the factors of each set into columns of numbers over the active proteins, with the
 * statistics of each column. List must run first: it fixes the row count, the stride, the scaled
 * activities and the slots that everything else reads. Store may then fill whole sets within the
 * memory left, and Column serves either a stored column or a fresh one through the same
 * computation. The running byte count carries over from List to Store, so both work against one
 * total.
 */
#include "analysis/FactorColumns.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "factors/FactorColumn.h"
#include "factors/FactorOrder.h"
#include "workspace/DataCommon.h"

namespace {

constexpr std::size_t kBytesPerSlot = sizeof(FactorSlot);

} // namespace

bool FactorColumns::List(const DataCommon& dc, int setCount, std::size_t memoryLimit, std::span<const double> activities)
{
    dc_ = &dc;
    rows_ = std::max(dc.family().activeCount, 0);
    stride_ = StrideFor(rows_);

    // The stride pads the rows with zeros: 10 rows take 12 doubles, the last two staying 0.
    activities_.assign(static_cast<std::size_t>(stride_), 0.0);
    for (int i = 0; i < rows_; ++i) activities_[i] = activities.empty() ? dc.family().seq[i].activity : activities[i];
    double mean = 0;
    for (int i = 0; i < rows_; ++i) mean += activities_[i];
    mean = rows_ > 0 ? mean / rows_ : 0.0;
    double spread = 0;
    for (int i = 0; i < rows_; ++i) spread += (activities_[i] - mean) * (activities_[i] - mean);
    scaledActivities_.assign(static_cast<std::size_t>(stride_), 0.0);
    if (spread > 0) {
        const double scale = 1 / std::sqrt(spread);
        // Centred and of unit length, so that a complete column's crossActivity times its
        // inverseNorm is its correlation with the activities.
        for (int i = 0; i < rows_; ++i) scaledActivities_[i] = (activities_[i] - mean) * scale;
    }

    bytesUsed_ = 2 * static_cast<std::size_t>(stride_) * sizeof(double);
    sets_.assign(static_cast<std::size_t>(setCount), SetColumns{});
    for (int set = 0; set < setCount; ++set) {
        const FactorSet& t = dc.factorSets()[set];
        std::vector<FactorSlot>& slots = sets_[set].slots;
        FactorSlot s = FirstFactor(t, dc.setSiteBegin[set]);
        // The body runs before NextFactor is asked, so every listed set has at least one slot;
        // Stored relies on this, since it takes empty statistics to mean a set that is not stored.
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
    const std::size_t perColumn = static_cast<std::size_t>(stride_) * sizeof(double) + sizeof(RowMask)
                                    + static_cast<std::size_t>(stride_) / 8 + sizeof(ColumnStats);
    for (int set : preference) {
        SetColumns& s = sets_[set];
        const std::size_t count = s.slots.size();
        // The min keeps the unsigned subtraction from wrapping when the lists already exceed this
        // limit. With 1000 bytes allowed, 400 used and 100 per column, six columns fit: a set of
        // seven is passed over, but a smaller one later in the order may still be stored.
        if (count > (memoryLimit - std::min(memoryLimit, bytesUsed_)) / perColumn) continue;
        bytesUsed_ += count * perColumn;
        s.values.assign(count * static_cast<std::size_t>(stride_), 0.0);
        s.present.assign(count, RowMask{});
        s.stats.assign(count, ColumnStats{});
        // Every thread takes every threads-th factor.
        auto compute = [this, count, threads, &s](int first) {
            ColumnScratch scratch;
            for (std::size_t i = static_cast<std::size_t>(first); i < count; i += static_cast<std::size_t>(threads)) {
                double* values = s.values.data() + i * static_cast<std::size_t>(stride_);
                ComputeRaw(s.slots[i], values, s.present[i], scratch);
                s.stats[i] = Describe(values, s.present[i]);
                s.stats[i].fingerprint = Fingerprint(values, s.present[i]);
            }
        };
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t) helpers.emplace_back(compute, t);
        compute(0);
        for (std::thread& h : helpers) h.join();
    }
}

ColumnView FactorColumns::Column(int set, std::int64_t index, ColumnBuffer& buffer, ColumnScratch& scratch) const
{
    if (Stored(set)) return StoredColumn(set, index);
    buffer.values.assign(static_cast<std::size_t>(stride_), 0.0);
    ComputeRaw(Slot(set, index), buffer.values.data(), buffer.present, scratch);
    buffer.stats = Describe(buffer.values.data(), buffer.present);
    // The view points into the buffer, so it holds only until the buffer is used for another
    // column or destroyed.
    return {buffer.values.data(), &buffer.present, &buffer.stats};
}

void FactorColumns::ComputeRaw(const FactorSlot& slot, double* values, RowMask& present, ColumnScratch& scratch) const
{
    const std::size_t nSeq = static_cast<std::size_t>(std::max(dc_->family().seqCount, 0));
    scratch.values.resize(nSeq);
    scratch.missing.resize(nSeq);
    // Codes without a function never reach a run, whose sets are checked first: no values.
    if (!ComputeFactor(*dc_, slot, scratch.values.data(), scratch.missing.data(), scratch.siteFlags))
        std::fill(scratch.missing.begin(), scratch.missing.end(), 1);
    present = RowMask{};
    // Row i is sequence i of the family, so the active proteins must come first in it, as List
    // also assumes for the activities.
    for (int i = 0; i < rows_; ++i) {
        const bool has = scratch.missing[static_cast<std::size_t>(i)] == 0;
        values[i] = has ? scratch.values[static_cast<std::size_t>(i)] : 0.0;
        if (has) present.Set(i);
    }
}

bool SameColumn(const ColumnView& a, const ColumnView& b, int rows)
{
    // The fingerprint rejects most unequal columns cheaply; equal ones still need the full
    // comparison, as different columns can share a hash. Comparing bytes keeps 0.0 and -0.0 apart.
    return a.stats->fingerprint == b.stats->fingerprint && *a.present == *b.present
           && std::memcmp(a.values, b.values, static_cast<std::size_t>(rows) * sizeof(double)) == 0;
}

std::uint64_t FactorColumns::Fingerprint(const double* values, const RowMask& present) const
{
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < rows_; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, values + i, sizeof bits);
        // Adding the presence flag separates a measured 0.0 from a missing row, whose value is
        // stored as 0 too.
        h = (h ^ (bits + (present.Has(i) ? 1u : 0u))) * 0xBF58476D1CE4E5B9u;
        h ^= h >> 31;
    }
    return h;
}

ColumnStats FactorColumns::Describe(const double* values, const RowMask& present) const
{
    ColumnStats st;
    const int count = present.Count();
    st.complete = count == rows_;
    st.zero = std::all_of(values, values + rows_, [](double v) { return v == 0; });
    // A column without values leaves here with zero set, because its missing rows hold 0, and with
    // its mean and spread at 0.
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
        // Values 9, 10 and 11 have mean 10 and spread 2, giving 1 + 3 * 100 / 2 = 151; a constant
        // column gets infinity instead.
        st.scaleRatio = 1 + count * st.mean * st.mean / spread;
    } else {
        st.scaleRatio = std::numeric_limits<double>::infinity();
    }
    // The activities were centred over all rows, so the sum matches only a column with a value on
    // each of them; others keep 0.
    if (st.complete) {
        double cross = 0;
        for (int i = 0; i < rows_; ++i) cross += (values[i] - st.mean) * scaledActivities_[i];
        st.crossActivity = cross;
    }
    return st;
}
