/*
 * Sums the last slot's products with the fixed slots, the ones, itself and the activities over
 * just the rows that some fixed slot lacks. Take prepares a prefix and Write delivers its lines
 * for a range of last factors, so Write needs a Take that returned true. The rows fall into two
 * parts: those the earlier slots lack, summed once while these slots stand still, and those that
 * only the turning slot, the last fixed one, lacks, cached by its pattern.
 */
#include "analysis/GapCorrections.h"

#include <cblas.h>

#include <algorithm>

#include "analysis/RowSums.h"

namespace {

// Rows gathered for one multiplication of the turning set's products.
constexpr std::size_t kRowsAtOnce = 64;
// Up to this many rows lacked by the earlier slots, the turning column's products with the
// last set are summed for each prefix: cheaper than all of them at once over so few rows.
constexpr std::size_t kRowsWalked = 24;

// A value that is not present gives 0, so a row the column lacks adds nothing to the column's
// products.
double ShiftedValue(const ColumnView& v, int r) { return v.present->Has(r) ? v.values[r] - v.stats->mean : 0.0; }

} // namespace

GapCorrections::GapCorrections(const FactorColumns& columns, const GramBlocks& blocks)
    : columns_(columns), blocks_(blocks), allRows_(RowMask::FirstRows(columns.Rows()))
{
}

void GapCorrections::SetRoom(std::size_t bytes)
{
    room_ = bytes;
    // The number of pattern slots depends on the room, so the next Take has to size and sum
    // everything again.
    valid_ = false;
}

std::size_t GapCorrections::LineBytes() const
{
    // One line per fixed slot, then the last columns' sums, their squares and their products with
    // the activities: 3 fixed slots and 100 last factors give 6 × 100 doubles, 4800 bytes.
    return static_cast<std::size_t>(fixed_ + 3) * static_cast<std::size_t>(lastCount_) * sizeof(double);
}

bool GapCorrections::SameOuter(const int* sets, const std::int64_t* factors, int fixed, int lastSet) const
{
    // valid_ is tested first because a refused Take has already stored its slots without building
    // their sums. The turning slot is compared by its set alone: its factor may change while the
    // outer sums stay good.
    if (!valid_ || fixed != fixed_ || lastSet != lastSet_ || sets[fixed - 1] != innerSet_) return false;
    for (int j = 0; j + 1 < fixed; ++j)
        if (sets[j] != outerSets_[static_cast<std::size_t>(j)] || factors[j] != outerFactors_[static_cast<std::size_t>(j)])
            return false;
    return true;
}

bool GapCorrections::Take(const ColumnView* views, const int* sets, const std::int64_t* factors, int fixed, int lastSet)
{
    if (fixed < 1 || !blocks_.ShiftedRows(lastSet) || !blocks_.HasSums(sets[fixed - 1])) return false;
    if (!SameOuter(sets, factors, fixed, lastSet)) {
        valid_ = false;
        fixed_ = fixed;
        lastSet_ = lastSet;
        innerSet_ = sets[fixed - 1];
        lastCount_ = columns_.FactorCount(lastSet);
        outerSets_.assign(sets, sets + fixed - 1);
        outerFactors_.assign(factors, factors + fixed - 1);
        // These views are read again when a later prefix brings a new pattern, so what they point
        // to must last as long as the sums are reused.
        outer_.assign(views, views + fixed - 1);
        RowMask kept = allRows_;
        for (const ColumnView& v : outer_)
            if (!v.stats->complete) kept &= *v.present;
        outerLacks_.clear();
        allRows_.Without(kept).ForEach([&](int r) { outerLacks_.push_back(r); });

        const std::size_t lines = LineBytes();
        const std::size_t innerCount = static_cast<std::size_t>(columns_.FactorCount(innerSet_));
        const std::size_t last = static_cast<std::size_t>(lastCount_);
        // Over few rows one line of products per prefix is enough; beyond kRowsWalked, room is
        // counted for a table of every turning factor by every last factor, plus the rows gathered
        // to compute it.
        const bool multiplied = outerLacks_.size() > kRowsWalked;
        const std::size_t products = multiplied ? innerCount * last * sizeof(double) : last * sizeof(double);
        const std::size_t gathered = multiplied ? kRowsAtOnce * (innerCount + last) * sizeof(double) : 0;
        const std::size_t fixedPart = lines + products + gathered;
        // At least one pattern's lines must fit beside the fixed part. On refusal valid_ is still
        // false, so the next call starts afresh.
        if (fixedPart + lines > room_) return false;
        const std::size_t slots = std::min<std::size_t>(static_cast<std::size_t>(blocks_.Sums(innerSet_).patterns),
                                                        (room_ - fixedPart) / lines);
        outerSums_.assign(static_cast<std::size_t>(fixed + 3) * last, 0.0);
        AddRows(outerLacks_, outerSums_.data());
        // The product table depends on the outer rows, so it is outdated here; Write computes it
        // again when first needed.
        productsReady_ = false;
        patterns_.resize(slots);
        for (PatternSums& p : patterns_) p.pattern = -1;
        valid_ = true;
    }

    innerFactor_ = factors[fixed - 1];
    inner_ = views[fixed - 1];
    innerLineReady_ = false;
    current_ = nullptr;
    const std::int32_t pattern = blocks_.Sums(innerSet_).pattern[static_cast<std::size_t>(innerFactor_)];
    // Pattern 0 has no lines of its own: current_ stays null and Write copies the outer sums
    // alone.
    if (pattern == 0) return true;
    // Patterns share slots by remainder: with 4 slots, patterns 5 and 9 both use slot 1, and the
    // later one replaces the other's lines.
    PatternSums& slot = patterns_[static_cast<std::size_t>(pattern) % patterns_.size()];
    if (slot.pattern != pattern) {
        // The rows the turning column lacks beyond those the earlier slots lack; there the
        // turning column's own products are 0.
        RowMask kept = allRows_;
        for (const ColumnView& v : outer_)
            if (!v.stats->complete) kept &= *v.present;
        rows_.clear();
        // Rows the earlier slots lack are left out, since outerSums_ already covers them and they
        // would count twice.
        kept.Without(*views[fixed - 1].present).ForEach([&](int r) { rows_.push_back(r); });
        slot.lines.assign(static_cast<std::size_t>(fixed + 3) * static_cast<std::size_t>(lastCount_), 0.0);
        AddRows(rows_, slot.lines.data());
        slot.pattern = pattern;
    }
    current_ = &slot;
    return true;
}

void GapCorrections::AddRows(const std::vector<int>& rows, double* lines) const
{
    const std::size_t last = static_cast<std::size_t>(lastCount_);
    const double* byRows = blocks_.ShiftedRows(lastSet_);
    const double* activities = blocks_.ShiftedActivities();
    // Per row: the earlier slots' shifted values, 0 for the turning column, 1, the activity.
    std::vector<double> weights(static_cast<std::size_t>(fixed_ + 2), 0.0);
    for (const int r : rows) {
        // outer_ holds fixed_ − 1 views, so the weight at fixed_ − 1 keeps its 0 and the turning
        // column's line gets nothing here; Write adds that line's products.
        for (std::size_t j = 0; j < outer_.size(); ++j) weights[j] = ShiftedValue(outer_[j], r);
        weights[static_cast<std::size_t>(fixed_)] = 1.0;
        weights[static_cast<std::size_t>(fixed_ + 1)] = activities[r];
        const double* row = byRows + static_cast<std::size_t>(r) * last;
        AddWeightedRow(row, weights.data(), fixed_ + 1, static_cast<int>(last), last, lines);
        AddWeightedRow(row, weights.data() + fixed_ + 1, 1, static_cast<int>(last), last,
                       lines + static_cast<std::size_t>(fixed_ + 2) * last);
        AddSquaredRow(row, 1.0, static_cast<int>(last), lines + static_cast<std::size_t>(fixed_ + 1) * last);
    }
}

void GapCorrections::ComputeProducts()
{
    const std::size_t innerCount = static_cast<std::size_t>(columns_.FactorCount(innerSet_));
    const std::size_t last = static_cast<std::size_t>(lastCount_);
    products_.resize(innerCount * last);
    gathered_.resize(kRowsAtOnce * (innerCount + last));
    double* inner = gathered_.data();
    double* lastRows = inner + kRowsAtOnce * innerCount;
    const double* byRows = blocks_.ShiftedRows(lastSet_);
    const double* innerRows = blocks_.ShiftedRows(innerSet_);
    // BLAS stays on the worker's thread; each thread says so for itself.
    openblas_set_num_threads(1);
    // The rows go in batches to bound the gathered copy: 150 lacked rows are multiplied as 64, 64
    // and 22.
    for (std::size_t first = 0; first < outerLacks_.size(); first += kRowsAtOnce) {
        const std::size_t count = std::min(kRowsAtOnce, outerLacks_.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t r = static_cast<std::size_t>(outerLacks_[first + i]);
            std::copy_n(byRows + r * last, last, lastRows + i * last);
            // Without a row-wise copy of the turning set, its values are fetched column by column.
            if (innerRows) {
                std::copy_n(innerRows + r * innerCount, innerCount, inner + i * innerCount);
                continue;
            }
            for (std::size_t f = 0; f < innerCount; ++f)
                inner[i * innerCount + f] =
                    ShiftedValue(columns_.StoredColumn(innerSet_, static_cast<std::int64_t>(f)), static_cast<int>(r));
        }
        // Turning factors by last factors, summed over the batch. The first batch overwrites what
        // products_ held and the later ones add to it, so the table needs no clearing.
        cblas_dgemm(CblasRowMajor, CblasTrans, CblasNoTrans, static_cast<int>(innerCount), static_cast<int>(last),
                    static_cast<int>(count), 1.0, inner, static_cast<int>(innerCount), lastRows, static_cast<int>(last),
                    first == 0 ? 0.0 : 1.0, products_.data(), static_cast<int>(last));
    }
    productsReady_ = true;
}

void GapCorrections::Write(std::int64_t begin, int count, int lineStride, double* corrections)
{
    const std::size_t last = static_cast<std::size_t>(lastCount_);
    const std::size_t first = static_cast<std::size_t>(begin);
    for (int line = 0; line < fixed_ + 3; ++line) {
        const double* outer = outerSums_.data() + static_cast<std::size_t>(line) * last + first;
        double* out = corrections + static_cast<std::size_t>(line) * static_cast<std::size_t>(lineStride);
        // The two parts share no row, so adding them counts each lacked row once.
        if (current_) {
            const double* own = current_->lines.data() + static_cast<std::size_t>(line) * last + first;
            for (int i = 0; i < count; ++i) out[i] = outer[i] + own[i];
        } else {
            std::copy_n(outer, count, out);
        }
    }
    // With no row lacked by the earlier slots the turning column's line is already right at 0: on
    // the remaining lacked rows its own shifted value is 0.
    if (outerLacks_.empty()) return;
    // The turning column over the rows the earlier slots lack.
    const double* products = nullptr;
    if (outerLacks_.size() <= kRowsWalked) {
        // The line is summed over all last factors, not just the range asked for, so further
        // ranges of the same prefix reuse it until the next Take.
        if (!innerLineReady_) {
            innerLine_.assign(last, 0.0);
            for (const int r : outerLacks_) {
                const double weight = ShiftedValue(inner_, r);
                if (weight != 0.0)
                    AddWeightedRow(blocks_.ShiftedRows(lastSet_) + static_cast<std::size_t>(r) * last, &weight, 1,
                                   static_cast<int>(last), last, innerLine_.data());
            }
            innerLineReady_ = true;
        }
        products = innerLine_.data() + first;
    } else {
        // Computed once for all turning factors, then each prefix reads its own row of the table.
        if (!productsReady_) ComputeProducts();
        products = products_.data() + static_cast<std::size_t>(innerFactor_) * last + first;
    }
    double* out = corrections + static_cast<std::size_t>(fixed_ - 1) * static_cast<std::size_t>(lineStride);
    for (int i = 0; i < count; ++i) out[i] += products[i];
}
