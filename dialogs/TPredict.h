#pragma once
// What the result that Prepare1Res set up predicts for the proteins of a family file: one
// line per protein with its 95% prediction interval, leverage, whether it lies inside the
// applicability domain, and why a protein has no prediction. Saved as CSV.

#include <string>
#include <vector>

#include <QDialog>

#include "analysis/Prediction.h"

class DataCommon;
class QTreeWidget;

class TPredict : public QDialog {
    Q_OBJECT
public:
    TPredict(DataCommon& common, int result, QWidget* parent);
    // Reads the family and predicts its proteins; false after a message when the file cannot
    // be read or its proteins are not aligned to the project's alignment.
    bool Predict(const std::string& familyPath);
    QTreeWidget* table() const { return table_; }
    // The predictions as kelmor-batch predict writes them.
    std::string Csv() const { return PredictionCsv(proteins_, predictions_); }

private:
    DataCommon& common_;
    int result_;
    QTreeWidget* table_;
    ProteinsToPredict proteins_;
    std::vector<Prediction> predictions_;
};

// Asks for a family file and shows what result r predicts for it.
void PredictFamily(DataCommon& common, int result, QWidget* parent);
