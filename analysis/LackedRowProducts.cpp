#include "analysis/LackedRowProducts.h"

#include <cblas.h>

#include <algorithm>

namespace {

// Rows gathered for one multiplication.
constexpr std::size_t kRowsAtOnce = 64;

double ShiftedValue(const ColumnView& v, int r) { return v.present->Has(r) ? v.values[r] - v.stats->mean : 0.0; }

} // namespace

LackedRowProducts::LackedRowProducts(const FactorColumns& columns, const GramBlocks& blocks, std::size_t room)
    : columns_(columns), blocks_(blocks), room_(room)
{
}

std::size_t LackedRowProducts::BytesUsed() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return used_;
}

std::size_t LackedRowProducts::GatheredDoubles(std::size_t innerCount, std::size_t lastCount)
{
    return kRowsAtOnce * (innerCount + lastCount);
}

const double* LackedRowProducts::Get(int innerSet, int lastSet, const std::vector<int>& rows)
{
    Entry* entry = nullptr;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        for (const auto& e : entries_)
            if (e->innerSet == innerSet && e->lastSet == lastSet && e->rows == rows) entry = e.get();
        if (!entry) {
            const std::size_t bytes = static_cast<std::size_t>(columns_.FactorCount(innerSet))
                                      * static_cast<std::size_t>(columns_.FactorCount(lastSet)) * sizeof(double)
                                      + rows.size() * sizeof(int) + sizeof(Entry);
            if (used_ + bytes > room_) return nullptr;
            used_ += bytes;
            entries_.push_back(std::make_unique<Entry>());
            entry = entries_.back().get();
            entry->innerSet = innerSet;
            entry->lastSet = lastSet;
            entry->rows = rows;
        }
    }
    // Made outside the lock: workers that want other products need not wait for these.
    std::call_once(entry->made, [&] {
        entry->products = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(columns_.FactorCount(innerSet))
                                                                   * static_cast<std::size_t>(columns_.FactorCount(lastSet)));
        std::vector<double> gathered;
        Multiply(columns_, blocks_, innerSet, lastSet, rows, gathered, entry->products.get());
    });
    return entry->products.get();
}

void LackedRowProducts::Multiply(const FactorColumns& columns, const GramBlocks& blocks, int innerSet, int lastSet,
                                 const std::vector<int>& rows, std::vector<double>& gathered, double* out)
{
    const std::size_t innerCount = static_cast<std::size_t>(columns.FactorCount(innerSet));
    const std::size_t last = static_cast<std::size_t>(columns.FactorCount(lastSet));
    if (rows.empty()) {
        std::fill_n(out, innerCount * last, 0.0);
        return;
    }
    gathered.resize(GatheredDoubles(innerCount, last));
    double* inner = gathered.data();
    double* lastRows = inner + kRowsAtOnce * innerCount;
    const double* byRows = blocks.ShiftedRows(lastSet);
    const double* innerRows = blocks.ShiftedRows(innerSet);
    // BLAS stays on the worker's thread; each thread says so for itself.
    openblas_set_num_threads(1);
    for (std::size_t first = 0; first < rows.size(); first += kRowsAtOnce) {
        const std::size_t count = std::min(kRowsAtOnce, rows.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t r = static_cast<std::size_t>(rows[first + i]);
            std::copy_n(byRows + r * last, last, lastRows + i * last);
            if (innerRows) {
                std::copy_n(innerRows + r * innerCount, innerCount, inner + i * innerCount);
                continue;
            }
            for (std::size_t f = 0; f < innerCount; ++f)
                inner[i * innerCount + f] =
                    ShiftedValue(columns.StoredColumn(innerSet, static_cast<std::int64_t>(f)), static_cast<int>(r));
        }
        cblas_dgemm(CblasRowMajor, CblasTrans, CblasNoTrans, static_cast<int>(innerCount), static_cast<int>(last),
                    static_cast<int>(count), 1.0, inner, static_cast<int>(innerCount), lastRows, static_cast<int>(last),
                    first == 0 ? 0.0 : 1.0, out, static_cast<int>(last));
    }
}
