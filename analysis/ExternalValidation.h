#pragma once
// How well the fit in hand predicts the grayed proteins: they never enter a fit, so where
// their activities are measured they are a test set the search never saw. The family
// format has no missing activity: every grayed protein with a value for each factor of
// the fit counts, with the activity it carries.

#include <vector>

class DataCommon;

struct GrayedPrediction {
    int sequence = 0; // in the family
    double predicted = 0.0;
    // x₀ᵀ(XᵀX)⁻¹x₀ of the protein's factor values against the fit's design; above
    // 3(k + 1)/n the prediction extrapolates beyond the proteins the fit stands on.
    double leverage = 0.0;
    bool outsideDomain = false;
};

// The predictable grayed proteins of the fit that Prepare1Res set up, in family order;
// empty when the fit cannot be solved.
std::vector<GrayedPrediction> GrayedPredictions(const DataCommon& dc);

// The leverage above which a prediction leaves the applicability domain of a fit of k
// factors on n proteins.
double DomainLeverage(int k, int n);

struct ExternalValidation {
    int n = 0; // grayed proteins predicted
    // 1 − Σ(y − ŷ)² / Σ(y − ȳ)², ȳ the mean activity of the fit's own proteins; NaN without
    // a grayed protein.
    double q2 = 0.0;
    double rmsep = 0.0; // √(Σ(y − ŷ)² / n); NaN without a grayed protein
};

ExternalValidation ValidateOnGrayed(const DataCommon& dc);
