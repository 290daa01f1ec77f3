/*
 * Predicts activities for aligned proteins from the fit in hand and writes the predictions as CSV.
 * Setup refits the result and keeps, for each factor, a reader of aligned text and the range the
 * fit saw; Predict only reads that state, so Setup must have returned true first. PredictProteins
 * checks every length before the first prediction, because Predict makes no length check of its
 * own.
 */
#include "analysis/Prediction.h"

#include <algorithm>
#include <cmath>

#include "analysis/Distributions.h"
#include "analysis/ExternalValidation.h"
#include "analysis/ResultsCsv.h"
#include "workspace/DataCommon.h"

const char* const kPredictionCsvHeader = "name,predicted,lower,upper,leverage,in_domain";

bool ResultPredictor::Setup(const DataCommon& dc, std::string& why)
{
    if (!RefitResultInHand(dc, fit_)) {
        why = "the result's fit has no solution";
        return false;
    }
    // The intercept and the k coefficients use up k + 1 rows: 10 rows with 3 factors leave 6,
    // while 4 rows leave 0 and no t quantile to scale an interval with.
    const int nu = fit_.n - fit_.k - 1;
    if (nu < 1) {
        why = "the result's fit leaves no residual degree of freedom for a prediction interval";
        return false;
    }
    alignLength_ = dc.family().alignLength;
    tCritical_ = StudentQuantile(nu, 0.975);
    // A repeated Setup must not append to the factors of the one before, since Predict pairs
    // factors_, low_ and high_ by index.
    factors_.clear();
    factorTexts_.clear();
    for (int j = 0; j < fit_.k; ++j) {
        const FactorSlot& slot = dc.factorSlot[static_cast<std::size_t>(j)];
        factors_.emplace_back(dc, slot);
        std::string text = "X";
        text += std::to_string(j + 1);
        text += " (";
        text += dc.FactorDescription(slot);
        text += ')';
        factorTexts_.push_back(std::move(text));
        const double* column = fit_.columns[static_cast<std::size_t>(j)];
        // At least k + 2 rows are certain here, so the range is not empty and both iterators can
        // be read.
        const auto [low, high] = std::minmax_element(column, column + fit_.n);
        low_[static_cast<std::size_t>(j)] = *low;
        high_[static_cast<std::size_t>(j)] = *high;
    }
    return true;
}

std::string ResultPredictor::LengthRefusal(const std::string& name, std::size_t length) const
{
    if (length == static_cast<std::size_t>(alignLength_)) return {};
    return "protein " + name + " has " + std::to_string(length) + " alignment columns, the project's alignment "
           + std::to_string(alignLength_) + ": align the proteins to the project's alignment first";
}

Prediction ResultPredictor::Predict(const std::string& aligned) const
{
    Prediction p;
    std::array<double, kMaxFactors> x{};
    bool inRange = true;
    for (std::size_t j = 0; j < factors_.size(); ++j) {
        const std::optional<double> value = factors_[j].Value(aligned);
        if (!value) {
            p.reason = "a gap where " + factorTexts_[j] + " needs a residue";
            return p;
        }
        x[j] = *value;
        // A value equal to either bound still counts as inside. Outside the range the protein is
        // predicted all the same, and only inDomain turns false.
        inRange = inRange && x[j] >= low_[j] && x[j] <= high_[j];
    }
    p.predicted = true;
    p.value = PredictionOf(fit_, x.data());
    p.leverage = LeverageOf(fit_, x.data());
    // The 1 under the root is the scatter of a single new protein, the leverage the uncertainty of
    // the fit at that point: t = 2, s = 0.5 and h = 0.44 give 2 · 0.5 · 1.2 = 1.2.
    const double halfWidth = tCritical_ * fit_.work.s * std::sqrt(1 + p.leverage);
    p.lower = p.value - halfWidth;
    p.upper = p.value + halfWidth;
    p.inDomain = inRange && p.leverage <= DomainLeverage(fit_.k, fit_.n);
    return p;
}

std::vector<int> ResultPredictor::ColumnsRead() const
{
    std::vector<int> columns;
    for (const FactorOfText& factor : factors_)
        for (int c : factor.Columns())
            if (c >= 0 && c < alignLength_) columns.push_back(c);
    // std::unique removes only neighbouring duplicates, so the sort has to come first: 7, 3, 7
    // becomes 3, 7.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

bool PredictProteins(const DataCommon& dc, const ProteinsToPredict& proteins, std::vector<Prediction>& predictions,
                     std::string& why)
{
    ResultPredictor predictor;
    if (!predictor.Setup(dc, why)) return false;
    for (std::size_t i = 0; i < proteins.aligned.size(); ++i) {
        why = predictor.LengthRefusal(proteins.names[i], proteins.aligned[i].size());
        if (!why.empty()) return false;
    }
    // Cleared only after every check has passed, so a refusal leaves the caller's predictions as
    // they were.
    predictions.clear();
    for (const std::string& aligned : proteins.aligned) predictions.push_back(predictor.Predict(aligned));
    return true;
}

std::string PredictionCsv(const ProteinsToPredict& proteins, const std::vector<Prediction>& predictions)
{
    std::string text = kPredictionCsvHeader;
    text += "\r\n";
    for (std::size_t i = 0; i < predictions.size() && i < proteins.names.size(); ++i) {
        const Prediction& p = predictions[i];
        text += CsvField(proteins.names[i]);
        if (p.predicted) {
            for (double v : {p.value, p.lower, p.upper, p.leverage}) {
                text += ',';
                text += CsvNumber(v);
            }
            text += p.inDomain ? ",true" : ",false";
        } else {
            // Five commas open the five empty fields after the name, so the row has six fields
            // like the header.
            text += ",,,,,";
        }
        text += "\r\n";
    }
    return text;
}
