// Factor values over a moving frame of alignment columns: one value per sequence.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "factors/FactorColumn.h"
#include "struct3d/SpatialSite.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"

namespace {

using PropertyRow = std::array<double, kPropertyColumns>;

// Angle per residue of the periodicity moments, in radians (100, 360/4.3, 180,
// 360/2.3 and 120 degrees, cut to six decimals).
constexpr std::array<double, 5> kMomentAngle = {1.745329, 1.461205, 3.141592, 2.731819, 2.094395};

struct Average {
    double sum = 0.0;
    void fold(double v, int) { sum += v; }
    double value(int residues) const { return sum / residues; }
};

struct Sum {
    double sum = 0.0;
    void fold(double v, int) { sum += v; }
    double value(int) const { return sum; }
};

// The extremes start beyond every value, so that a frame holding only B or Z
// residues still reports a value that occurs in it.
struct Minimum {
    double low = std::numeric_limits<double>::infinity();
    void fold(double v, int) { low = std::min(low, v); }
    double value(int) const { return low; }
};

struct Maximum {
    double high = -std::numeric_limits<double>::infinity();
    void fold(double v, int) { high = std::max(high, v); }
    double value(int) const { return high; }
};

struct Amplitude {
    Minimum low;
    Maximum high;
    void fold(double v, int j)
    {
        low.fold(v, j);
        high.fold(v, j);
    }
    double value(int n) const { return high.value(n) - low.value(n); }
};

// cos and sin of residue number times the angle of each period, for the residue numbers of
// any usual frame: worked out once, as the moments would work them out.
constexpr int kTabulatedResidues = 2048;
struct MomentTable {
    std::array<double, kTabulatedResidues> cosine, sine;
};

const MomentTable& TableOf(std::size_t period)
{
    static const std::array<MomentTable, kMomentAngle.size()> tables = [] {
        std::array<MomentTable, kMomentAngle.size()> t;
        for (std::size_t p = 0; p < kMomentAngle.size(); ++p)
            for (int n = 0; n < kTabulatedResidues; ++n) {
                t[p].cosine[static_cast<std::size_t>(n)] = std::cos(n * kMomentAngle[p]);
                t[p].sine[static_cast<std::size_t>(n)] = std::sin(n * kMomentAngle[p]);
            }
        return t;
    }();
    return tables[period];
}

struct Moment {
    explicit Moment(int period)
        : angle(kMomentAngle[static_cast<std::size_t>(period)]), table(&TableOf(static_cast<std::size_t>(period)))
    {
    }
    double angle;
    const MomentTable* table;
    double c = 0.0;
    double s = 0.0;
    void fold(double v, int residueNumber)
    {
        if (residueNumber >= 0 && residueNumber < kTabulatedResidues) {
            c += v * table->cosine[static_cast<std::size_t>(residueNumber)];
            s += v * table->sine[static_cast<std::size_t>(residueNumber)];
            return;
        }
        c += v * std::cos(residueNumber * angle);
        s += v * std::sin(residueNumber * angle);
    }
    double value(int residues) const { return std::sqrt(c * c + s * s) / residues; }
};

// The property row of a slot, or none when the index lies outside the loaded table.
const PropertyRow* RowOf(const DataCommon& dc, int property)
{
    if (property < 0 || property >= dc.properties().count ||
        property >= static_cast<int>(dc.properties().values.size()))
        return nullptr;
    return &dc.properties().values[static_cast<std::size_t>(property)];
}

// Walks the columns (ascending) of one aligned text. Residues are numbered from 1 in
// walking order; gaps skipped in gap mode 0 take no number, and in gap mode 1 any gap
// leaves the text without a value. A fresh accumulator serves each text. Empty when the
// text has no value: a gap in gap mode 1, or no residue at all.
template <typename Columns, typename Accumulator>
std::optional<double> ValueOfText(const PropertyRow& row, int mode, const Columns& columns, const std::string& text,
                                  const Accumulator& fresh)
{
    Accumulator acc = fresh;
    int walked = 0;
    int gaps = 0;
    for (const int c : columns) {
        ++walked;
        const bool inText = c >= 0 && c < static_cast<int>(text.size());
        const int a = inText ? NumberAA(text[static_cast<std::size_t>(c)]) : kGapIndex;
        // Only letters have a property value; anything else counts as a gap.
        if (a >= kPropertyColumns) {
            if (mode != 0) return std::nullopt;
            ++gaps;
            continue;
        }
        acc.fold(row[static_cast<std::size_t>(a)], walked - gaps);
    }
    const int residues = walked - gaps;
    if (residues <= 0) return std::nullopt;
    return acc.value(residues);
}

// The same for every sequence of the family, into values and missing (one entry per
// sequence). Reads the workspace only.
template <typename Columns, typename Accumulator>
void FillColumns(const DataCommon& dc, int property, const Columns& columns, double* values, int* missing,
                 const Accumulator& fresh)
{
    const std::size_t nSeq = static_cast<std::size_t>(std::max(dc.family().seqCount, 0));
    const PropertyRow* found = RowOf(dc, property);
    if (!found) {
        std::fill(missing, missing + nSeq, 1);
        return;
    }
    for (std::size_t i = 0; i < nSeq; ++i) {
        const std::optional<double> value = ValueOfText(*found, dc.settings().gapMode, columns, dc.family().seq[i].aligned, fresh);
        missing[i] = value ? 0 : 1;
        if (value) values[i] = *value;
    }
}

// One past the last column of the slot's frame, within the alignment.
int FrameEnd(const DataCommon& dc, const FactorSlot& slot)
{
    // Frame limits may come from a hand-edited project file: add without overflow.
    return static_cast<int>(std::min<long long>(dc.family().alignLength, 0LL + slot.frameBegin + slot.frameSize));
}

// The frame of the slot.
template <typename Accumulator>
void FillColumn(const DataCommon& dc, const FactorSlot& slot, double* values, int* missing, const Accumulator& fresh)
{
    const int first = slot.frameBegin;
    const int end = std::max(first, FrameEnd(dc, slot));
    std::vector<int> columns(static_cast<std::size_t>(end - first));
    std::iota(columns.begin(), columns.end(), first);
    FillColumns(dc, slot.property, columns, values, missing, fresh);
}

// The column of slot k in the workspace, over its frame or, spatially, over its spatial site.
template <typename Accumulator>
void FillSlot(DataCommon& dc, int k, const Accumulator& fresh, bool spatial = false)
{
    if (k < 0 || k >= kMaxFactors) return;
    const std::size_t nSeq = static_cast<std::size_t>(std::max(dc.family().seqCount, 0));
    if (dc.factorValues.size() < kMaxFactors * nSeq) dc.factorValues.resize(kMaxFactors * nSeq);
    if (dc.missing.size() < kMaxFactors * nSeq) dc.missing.resize(kMaxFactors * nSeq);
    double* values = dc.factorValues.data() + k * nSeq;
    int* missing = dc.missing.data() + k * nSeq;
    const FactorSlot& slot = dc.factorSlot[k];
    if (spatial) FillColumns(dc, slot.property, SpatialSiteColumns(dc, slot), values, missing, fresh);
    else FillColumn(dc, slot, values, missing, fresh);
}

} // namespace

void DataCommon::CalcAve(int k) { FillSlot(*this, k, Average{}); }
void DataCommon::CalcMin(int k) { FillSlot(*this, k, Minimum{}); }
void DataCommon::CalcMax(int k) { FillSlot(*this, k, Maximum{}); }
void DataCommon::CalcMax_Min(int k) { FillSlot(*this, k, Amplitude{}); }
void DataCommon::CalcSum(int k) { FillSlot(*this, k, Sum{}); }

void DataCommon::CalcAve3(int k) { FillSlot(*this, k, Average{}, true); }
void DataCommon::CalcMin3(int k) { FillSlot(*this, k, Minimum{}, true); }
void DataCommon::CalcMax3(int k) { FillSlot(*this, k, Maximum{}, true); }
void DataCommon::CalcMax_Min3(int k) { FillSlot(*this, k, Amplitude{}, true); }
void DataCommon::CalcSum3(int k) { FillSlot(*this, k, Sum{}, true); }

void DataCommon::CalcDisper(int k, int period)
{
    if (period < 0 || period >= static_cast<int>(kMomentAngle.size())) return;
    FillSlot(*this, k, Moment(period));
}

namespace {

// Calls use(accumulator) with a fresh accumulator of the function code (0 to 14; the
// spatial codes as their simple function); false for codes without a function.
template <typename Use>
bool WithAccumulator(int code, Use&& use)
{
    const bool spatial = code >= kFunctionFirstSpatial && code < kFunctionCount;
    switch (spatial ? code - kFunctionFirstSpatial : code) {
    case kFunctionAverage: use(Average{}); return true;
    case kFunctionMinimum: use(Minimum{}); return true;
    case kFunctionMaximum: use(Maximum{}); return true;
    case kFunctionAmplitude: use(Amplitude{}); return true;
    case kFunctionSum: use(Sum{}); return true;
    default:
        if (spatial || code < kFunctionFirstMoment || code > kFunctionLastMoment) return false;
        use(Moment(code - kFunctionFirstMoment));
        return true;
    }
}

bool IsSpatial(int code) { return code >= kFunctionFirstSpatial && code < kFunctionCount; }

} // namespace

bool ComputeFactor(const DataCommon& dc, const FactorSlot& slot, double* values, int* missing,
                   std::vector<int>& siteFlags)
{
    return WithAccumulator(slot.function, [&](const auto& fresh) {
        if (!IsSpatial(slot.function)) {
            FillColumn(dc, slot, values, missing, fresh);
            return;
        }
        siteFlags.resize(std::max<std::size_t>(dc.neighbourFlags.size(), static_cast<std::size_t>(dc.family().alignLength)));
        FillColumns(dc, slot.property, SpatialSiteColumns(dc, slot, siteFlags), values, missing, fresh);
    });
}

FactorOfText::FactorOfText(const DataCommon& dc, const FactorSlot& slot)
    : row_(RowOf(dc, slot.property)), gapMode_(dc.settings().gapMode), function_(slot.function)
{
    if (IsSpatial(slot.function)) {
        std::vector<int> siteFlags(std::max<std::size_t>(dc.neighbourFlags.size(), static_cast<std::size_t>(dc.family().alignLength)));
        columns_ = SpatialSiteColumns(dc, slot, siteFlags);
    } else {
        const int end = std::max(slot.frameBegin, FrameEnd(dc, slot));
        columns_.resize(static_cast<std::size_t>(end - slot.frameBegin));
        std::iota(columns_.begin(), columns_.end(), slot.frameBegin);
    }
}

std::optional<double> FactorOfText::Value(const std::string& aligned) const
{
    std::optional<double> value;
    if (!row_) return value;
    WithAccumulator(function_, [&](const auto& fresh) { value = ValueOfText(*row_, gapMode_, columns_, aligned, fresh); });
    return value;
}

void DataCommon::CalcFactor(int k)
{
    if (k < 0 || k >= kMaxFactors) return;
    const int code = factorSlot[k].function;
    switch (code) {
    case kFunctionAverage: CalcAve(k); break;
    case kFunctionMinimum: CalcMin(k); break;
    case kFunctionMaximum: CalcMax(k); break;
    case kFunctionAmplitude: CalcMax_Min(k); break;
    case kFunctionSum: CalcSum(k); break;
    case kFunctionFirstSpatial + kFunctionAverage: CalcAve3(k); break;
    case kFunctionFirstSpatial + kFunctionMinimum: CalcMin3(k); break;
    case kFunctionFirstSpatial + kFunctionMaximum: CalcMax3(k); break;
    case kFunctionFirstSpatial + kFunctionAmplitude: CalcMax_Min3(k); break;
    case kFunctionFirstSpatial + kFunctionSum: CalcSum3(k); break;
    default:
        if (code >= kFunctionFirstMoment && code <= kFunctionLastMoment)
            CalcDisper(k, code - kFunctionFirstMoment);
        break;
    }
}
