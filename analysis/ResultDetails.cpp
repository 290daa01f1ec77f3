// Everything shown about one stored result is recomputed from its factors.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/FullDisplayScope.h"
#include "resources/StringTable.h"
#include "workspace/DataCommon.h"

namespace {

// Caps the function text and the property name separately, so together they add at most 160
// characters to a description.
constexpr std::size_t kMaxNameText = 80;

struct SumsOfSquares {
    double residual = 0.0;
    double total = 0.0;
};

// Residual and total sums of squares over the regression rows of the fit in hand. With no rows
// both stay 0 and the division for the mean is skipped.
SumsOfSquares Sums(const DataCommon& dc)
{
    SumsOfSquares sums;
    if (dc.rowCount <= 0) return sums;
    double mean = 0.0;
    for (int i = 0; i < dc.rowCount; ++i) mean += dc.dRealAct[i];
    mean /= dc.rowCount;
    for (int i = 0; i < dc.rowCount; ++i) {
        const double r = dc.fitted[i] - dc.dRealAct[i];
        sums.residual += r * r;
        sums.total += (dc.dRealAct[i] - mean) * (dc.dRealAct[i] - mean);
    }
    return sums;
}

std::string Fixed(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

// Copies the stored record into the working state and refits it. The getters below read what this
// leaves behind (coef, fitted, regX, factorSlot), so they describe whichever result was prepared
// last.
int DataCommon::Prepare1Res(int r)
{
    // The range check comes first, so a bad index neither locks memory nor replaces the result in
    // hand.
    if (r < 0 || r >= results_.count || !LockMemoryForRes()) return -1;
    res = results_.records[r];
    iCurNumberFactor = res.lastFactor;
    const int k = res.lastFactor + 1;
    {
        FullDisplayScope letters(*this);
        for (int i = 0; i < k; ++i) {
            factorSlot[i] = res.slot[i];
            slotSet[i] = res.set[i];
            CalcFactor(i);
        }
    }
    // The rows are built from the factors just calculated, and the fit needs the rows, so this
    // order is fixed.
    BuildRegressionRows(k);
    FitRegression(k);
    return res.lastFactor;
}

// coef[0] is the constant and coef[i] belongs to factor i - 1, hence last + 1 terms. A negative
// coefficient brings its own sign: 1.5, 2 and -0.25 give "Y =   1.50+   2.00*X1  -0.25*X2".
std::string DataCommon::GetEquation(int last) const
{
    std::string text = Fixed("Y =%7.2f", coef[0]);
    char buffer[64];
    for (int i = 1; i <= last + 1; ++i) {
        std::snprintf(buffer, sizeof buffer, coef[i] > 0 ? "+%7.2f*X%1d" : "%7.2f*X%1d", coef[i], i);
        text += buffer;
    }
    return text;
}

double DataCommon::CorrelationValue() const
{
    const SumsOfSquares sums = Sums(*this);
    return 1 - sums.residual / sums.total;
}

double DataCommon::ResidualMeanSquare() const
{
    const int k = iCurNumberFactor + 1;
    // The k slopes and the constant use up k + 1 degrees of freedom: 10 rows with 2 factors divide
    // by 7.
    return Sums(*this).residual / (rowCount - k - 1);
}

std::string DataCommon::GetCorr() const
{
    return Fixed("%8.2f", CorrelationValue());
}

std::string DataCommon::GetMultipleCorrelation() const
{
    // Clamped at 0 because the root of a negative value would be NaN.
    return Fixed("%8.2f", std::sqrt(std::max(CorrelationValue(), 0.0)));
}

std::string DataCommon::GetVariance() const
{
    return Fixed("%8.2f", ResidualMeanSquare());
}

std::string DataCommon::GetFactors(int slot) const
{
    return FactorDescription(factorSlot[slot]);
}

std::string DataCommon::FactorDescription(const FactorSlot& s) const
{
    char buffer[64];
    // Frames are stored from 0 and shown from 1 with both ends included: begin 4 and size 3 read
    // [5-7].
    std::snprintf(buffer, sizeof buffer, s.function >= kFunctionFirstSpatial ? "3D:[%d-%d] " : "[%d-%d] ",
                  s.frameBegin + 1, s.frameBegin + s.frameSize);
    std::string text = buffer;
    text += StringText(s.function).substr(0, kMaxNameText);
    text += ", ";
    if (s.property >= 0 && s.property < static_cast<int>(properties_.names.size()))
        text += properties_.names[s.property].substr(0, kMaxNameText);
    return text;
}

// Reduces the equation to a line in one factor by holding the others at their row means. For Y = 1
// + 2*X1 + 3*X2 with a mean X2 of 4, slot 0 gives b1 = 2 and b0 = 13.
void DataCommon::GetShortEqu(double& b0, double& b1, int slot) const
{
    const int k = iCurNumberFactor + 1;
    const int j = slot + 1;
    b1 = coef[j];
    b0 = coef[0];
    if (rowCount <= 0) return;
    for (int i = 1; i <= k; ++i) {
        if (i == j) continue;
        double mean = 0.0;
        // Columns of regX lie seqCount apart, though only their first rowCount entries are rows.
        for (int row = 0; row < rowCount; ++row) mean += regX[(i - 1) * family_.seqCount + row];
        b0 += coef[i] * (mean / rowCount);
    }
}
