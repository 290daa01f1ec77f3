/*
 * Tests the fit in hand on proteins left out of it. The fit is solved again, each predictable
 * grayed protein gets its prediction and leverage, and the squared errors of these predictions are
 * then condensed into q2 and rmsep. An unsolvable fit gives an empty list, which the summary
 * reports as n = 0 with both figures NaN.
 */
#include "analysis/ExternalValidation.h"

#include <cmath>
#include <limits>

#include "analysis/FitInHand.h"
#include "analysis/ResultRows.h"
#include "workspace/DataCommon.h"

double DomainLeverage(int k, int n) { return n > 0 ? 3.0 * (k + 1) / n : 0.0; }

std::vector<GrayedPrediction> GrayedPredictions(const DataCommon& dc)
{
    if (dc.rowCount <= dc.iCurNumberFactor + 2) return {};
    FitInHand fit;
    if (!RefitResultInHand(dc, fit)) return {};
    const int n = fit.n;
    const int k = fit.k;
    std::vector<GrayedPrediction> predictions;
    for (int sequence : PredictableGrayedSequences(dc)) {
        std::array<double, kMaxFactors> x{};
        // factorValues holds one block of seqCount values per factor: with seqCount 20, factor 2
        // of sequence 5 is at 45.
        for (int j = 0; j < k; ++j) x[j] = dc.factorValues[static_cast<std::size_t>(j) * dc.family().seqCount + sequence];
        const double leverage = LeverageOf(fit, x.data());
        GrayedPrediction p;
        p.sequence = sequence;
        p.predicted = CalculatedActivity(dc, sequence);
        p.leverage = leverage;
        // With k = 3 and n = 24 the limit is 0.5; a leverage of exactly 0.5 still counts as
        // inside.
        p.outsideDomain = leverage > DomainLeverage(k, n);
        predictions.push_back(p);
    }
    return predictions;
}

ExternalValidation ValidateOnGrayed(const DataCommon& dc)
{
    ExternalValidation v;
    const std::vector<GrayedPrediction> predictions = GrayedPredictions(dc);
    v.n = static_cast<int>(predictions.size());
    if (v.n == 0) {
        v.q2 = v.rmsep = std::numeric_limits<double>::quiet_NaN();
        return v;
    }
    double trainingMean = 0;
    for (int i = 0; i < dc.rowCount; ++i) trainingMean += dc.dRealAct[i] / dc.rowCount;
    double press = 0, spread = 0;
    for (const GrayedPrediction& p : predictions) {
        const double measured = dc.family().seq[p.sequence].activity;
        press += (measured - p.predicted) * (measured - p.predicted);
        spread += (measured - trainingMean) * (measured - trainingMean);
    }
    // A press of 2 against a spread of 8 gives 0.75; q2 turns negative once the predictions err
    // more than the training mean would.
    v.q2 = spread > 0 ? 1 - press / spread : std::numeric_limits<double>::quiet_NaN();
    v.rmsep = std::sqrt(press / v.n);
    return v;
}
