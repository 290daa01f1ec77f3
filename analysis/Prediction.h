#pragma once
// What the result in hand predicts for proteins that were not in its fit: each with its
// 95% prediction interval ŷ ± t(0.975, n − k − 1)·s·√(1 + h), its leverage h and whether
// it lies inside the fit's applicability domain (h at most 3(k + 1)/n, every factor within
// the range the fit saw). The proteins must be aligned to the family's alignment; spatial
// factors read the structure row and neighbourhoods of the workspace, as the fit did.

#include <array>
#include <string>
#include <vector>

#include "analysis/FitInHand.h"
#include "factors/FactorColumn.h"

class DataCommon;

struct Prediction {
    bool predicted = false; // false when a factor has no value; reason says which
    double value = 0.0;
    double lower = 0.0, upper = 0.0; // the 95% prediction interval
    double leverage = 0.0;
    bool inDomain = false;
    std::string reason;
};

class ResultPredictor {
public:
    // For the result that Prepare1Res set up. False, with the reason, when its fit has no
    // solution or leaves no residual degree of freedom.
    bool Setup(const DataCommon& dc, std::string& why);

    // Why proteins of `length` alignment columns cannot be predicted; empty when they can.
    std::string LengthRefusal(const std::string& name, std::size_t length) const;
    Prediction Predict(const std::string& aligned) const;
    // Every column some factor of the result reads, ascending.
    std::vector<int> ColumnsRead() const;

private:
    FitInHand fit_;
    int alignLength_ = 0;
    double tCritical_ = 0.0;
    std::vector<FactorOfText> factors_;
    std::vector<std::string> factorTexts_; // "X2 ([3-7] Average, Volume)"
    std::array<double, kMaxFactors> low_{}, high_{}; // each factor's range over the fit's rows
};

// The proteins to predict, in their order: names and aligned texts.
struct ProteinsToPredict {
    std::vector<std::string> names;
    std::vector<std::string> aligned;
};

// The predictions of the result in hand for every protein, in order. False, with the
// reason, when the result cannot predict or a protein is not aligned to the family's
// alignment (another length): nothing is predicted then.
bool PredictProteins(const DataCommon& dc, const ProteinsToPredict& proteins, std::vector<Prediction>& predictions,
                     std::string& why);

// The header line of the predictions CSV, without its line end.
extern const char* const kPredictionCsvHeader;

// The predictions as CSV: header, then one row per protein in order, numbers with 17
// significant digits, the fields after the name empty for a protein without a prediction,
// lines ending in CRLF.
std::string PredictionCsv(const ProteinsToPredict& proteins, const std::vector<Prediction>& predictions);
