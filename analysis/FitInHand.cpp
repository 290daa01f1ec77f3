/*
 * Refits the result in hand and evaluates that fit for a protein's factor values.
 * RefitResultInHand fills the FitInHand whose inverse and coefficients LeverageOf and PredictionOf
 * then read, so it has to succeed first.
 */
#include "analysis/FitInHand.h"

#include <algorithm>
#include <array>
#include <vector>

#include "workspace/DataCommon.h"

bool RefitResultInHand(const DataCommon& dc, FitInHand& fit)
{
    fit.n = dc.rowCount;
    // iCurNumberFactor counts from 0: a value of 2 means three factors, with columns seqCount
    // doubles apart of which the first n are used.
    fit.k = dc.iCurNumberFactor + 1;
    for (int j = 0; j < fit.k; ++j) fit.columns[j] = dc.regX.data() + static_cast<std::size_t>(j) * dc.family().seqCount;
    std::vector<double> fitted(static_cast<std::size_t>(std::max(fit.n, fit.k + 1)));
    // An exact fit has its inverse cross-products too.
    FisherFit(fit.n, fit.k, fit.columns, dc.dRealAct.data(), fitted.data(), fit.coef.data(), fit.fisher, fit.work);
    return fit.work.solved;
}

double LeverageOf(const FitInHand& fit, const double* factorValues)
{
    std::array<double, kMaxFactors + 1> x{};
    x[0] = 1;
    for (int j = 0; j < fit.k; ++j) x[static_cast<std::size_t>(j) + 1] = factorValues[j];
    // Just one triangle of the symmetric inverse is stored, with indices from 1, so the smaller
    // index goes first.
    const std::vector<double>& inverse = fit.work.packed;
    double leverage = 0;
    for (int i = 0; i <= fit.k; ++i)
        for (int j = 0; j <= fit.k; ++j)
            leverage += x[i] * x[j] * inverse[i <= j ? PackedIndex(i + 1, j + 1) : PackedIndex(j + 1, i + 1)];
    return leverage;
}

double PredictionOf(const FitInHand& fit, const double* factorValues)
{
    double value = fit.coef[0];
    for (int j = 0; j < fit.k; ++j) value += fit.coef[static_cast<std::size_t>(j) + 1] * factorValues[j];
    return value;
}
