// Predictions of a kept result for proteins outside its fit, and the mutation scan of one
// protein, against the fit itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/ExternalValidation.h"
#include "analysis/MutationScan.h"
#include "analysis/Prediction.h"
#include "analysis/ResultRows.h"
#include "support/AnalysisFamily.h"
#include "support/HelixProject.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TwoSetResultTest.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"

namespace {

// Every protein of the workspace's family, in its order.
ProteinsToPredict OwnFamily(const DataCommon& dc)
{
    ProteinsToPredict proteins;
    for (int i = 0; i < dc.family().seqCount; ++i) {
        proteins.names.push_back(dc.family().seq[i].name);
        proteins.aligned.push_back(dc.family().seq[i].aligned);
    }
    return proteins;
}

// Predicting the family itself gives every row of the fit its calculated activity, and
// the grayed proteins what the factor matrix shows for them.
void ExpectOwnFamilyReproduced(const DataCommon& dc)
{
    std::vector<Prediction> predictions;
    std::string why;
    ASSERT_TRUE(PredictProteins(dc, OwnFamily(dc), predictions, why)) << why;
    ASSERT_EQ(static_cast<int>(predictions.size()), dc.family().seqCount);
    const std::vector<int> rows = RegressionRowSequences(dc);
    ASSERT_EQ(static_cast<int>(rows.size()), dc.rowCount);
    double leverages = 0;
    for (int row = 0; row < dc.rowCount; ++row) {
        const Prediction& p = predictions[static_cast<std::size_t>(rows[row])];
        ASSERT_TRUE(p.predicted) << p.reason;
        EXPECT_NEAR(p.value, dc.fitted[row], 1e-9) << dc.family().seq[rows[row]].name;
        EXPECT_LT(p.lower, p.value);
        EXPECT_NEAR(p.upper - p.value, p.value - p.lower, 1e-12);
        leverages += p.leverage;
    }
    // The hat matrix's trace is the number of coefficients.
    EXPECT_NEAR(leverages, dc.iCurNumberFactor + 2, 1e-9);
    for (const GrayedPrediction& g : GrayedPredictions(dc)) {
        const Prediction& p = predictions[static_cast<std::size_t>(g.sequence)];
        EXPECT_NEAR(p.value, g.predicted, 1e-9);
        EXPECT_NEAR(p.leverage, g.leverage, 1e-12);
    }
}

class Prediction2Factors : public TwoSetResultTest {};

TEST_F(Prediction2Factors, TheOwnFamilyReproducesTheFit)
{
    ExpectOwnFamilyReproduced(dc);
}

TEST_F(Prediction2Factors, DomainGapsAndOtherLengths)
{
    ProteinsToPredict proteins = OwnFamily(dc);
    // Far outside every value of the fit: no protein of the family has a B.
    PropertyTablePart table = dc.properties();
    for (auto& scale : table.values) scale[NumberAA('B')] = 1000;
    dc.PutPropertyTable(table);
    proteins.names.push_back("outlier, far");
    proteins.aligned.push_back("BBBBBB");
    proteins.names.push_back("all gaps");
    proteins.aligned.push_back("------");
    std::vector<Prediction> predictions;
    std::string why;
    ASSERT_TRUE(PredictProteins(dc, proteins, predictions, why)) << why;
    // The fit's own proteins lie inside: a leverage of at most 1 is below 3(k + 1)/n = 9/8.
    for (int row : RegressionRowSequences(dc)) EXPECT_TRUE(predictions[static_cast<std::size_t>(row)].inDomain);
    const Prediction& far = predictions[predictions.size() - 2];
    ASSERT_TRUE(far.predicted);
    EXPECT_FALSE(far.inDomain);
    EXPECT_GT(far.leverage, DomainLeverage(dc.iCurNumberFactor + 1, dc.rowCount));
    const Prediction& gaps = predictions.back();
    EXPECT_FALSE(gaps.predicted);
    EXPECT_NE(gaps.reason.find("X1 ("), std::string::npos) << gaps.reason;

    const std::string csv = PredictionCsv(proteins, predictions);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "name,predicted,lower,upper,leverage,in_domain");
    EXPECT_NE(csv.find("\r\n\"outlier, far\","), std::string::npos);
    EXPECT_NE(csv.find(",false\r\nall gaps,,,,,\r\n"), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<long>(proteins.names.size()) + 1);

    // A protein of another length is refused, and nothing is predicted.
    proteins.names.push_back("long");
    proteins.aligned.push_back("ACDEFGH");
    predictions.clear();
    EXPECT_FALSE(PredictProteins(dc, proteins, predictions, why));
    EXPECT_NE(why.find("protein long has 7 alignment columns, the project's alignment 6"), std::string::npos) << why;
    EXPECT_TRUE(predictions.empty());
}

TEST_F(Prediction2Factors, InGapModeOneAGapInAFrameLeavesNoPrediction)
{
    SettingsPart settings = dc.settings();
    settings.gapMode = 1;
    dc.PutSettings(settings);
    ResultPredictor predictor;
    std::string why;
    ASSERT_TRUE(predictor.Setup(dc, why)) << why;
    std::string text = dc.family().seq[0].aligned;
    const int column = dc.factorSlot[1].frameBegin;
    text[static_cast<std::size_t>(column)] = '-';
    const Prediction p = predictor.Predict(text);
    EXPECT_FALSE(p.predicted);
    EXPECT_NE(p.reason.find("X2 (" + dc.FactorDescription(dc.factorSlot[1]) + ")"), std::string::npos) << p.reason;
}

TEST_F(Prediction2Factors, TheScanAgreesWithPredictingEachMutant)
{
    MutationScan scan;
    std::string why;
    ASSERT_FALSE(ScanMutations(dc, "no such protein", scan, why));
    EXPECT_NE(why.find("no protein no such protein"), std::string::npos);
    ASSERT_TRUE(ScanMutations(dc, dc.family().seq[2].name, scan, why)) << why;
    EXPECT_EQ(scan.sequence, 2);

    // The columns are those of the two frames, twenty amino acids each.
    std::vector<int> columns;
    for (int j = 0; j < 2; ++j)
        for (int c = 0; c < dc.factorSlot[j].frameSize; ++c) columns.push_back(dc.factorSlot[j].frameBegin + c);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    ASSERT_EQ(scan.rows.size(), columns.size() * 20);

    // Every mutant written out as a protein of its own predicts its row of the scan.
    ProteinsToPredict mutants;
    for (const ScanRow& row : scan.rows) {
        std::string text = dc.family().seq[2].aligned;
        EXPECT_EQ(row.residue, text[static_cast<std::size_t>(row.column)]);
        text[static_cast<std::size_t>(row.column)] = row.variant;
        mutants.names.push_back(std::string(1, row.variant));
        mutants.aligned.push_back(text);
    }
    std::vector<Prediction> predictions;
    ASSERT_TRUE(PredictProteins(dc, mutants, predictions, why)) << why;
    int ownRows = 0;
    for (std::size_t i = 0; i < scan.rows.size(); ++i) {
        const ScanRow& row = scan.rows[i];
        EXPECT_EQ(row.column, columns[i / 20]);
        EXPECT_EQ(row.variant, "ACDEFGHIKLMNPQRSTVWY"[i % 20]);
        EXPECT_EQ(row.prediction.value, predictions[i].value);
        EXPECT_EQ(row.prediction.inDomain, predictions[i].inDomain);
        EXPECT_EQ(row.delta, predictions[i].value - scan.own.value);
        if (row.variant == row.residue) {
            EXPECT_EQ(row.delta, 0.0);
            ++ownRows;
        }
    }
    EXPECT_EQ(ownRows, static_cast<int>(columns.size()));

    const std::string csv = MutationScanCsv(scan);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "column,residue,variant,predicted,delta,in_domain");
    const ScanRow& first = scan.rows.front();
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2, 6),
              std::to_string(first.column + 1) + ',' + first.residue + ",A,");
}

// A spatial factor reads its site from the structure row: predicting the family reproduces
// the fit, and the scan reaches the frame's spatial neighbours beyond the frame.
TEST(PredictionSpatial, UsesTheStructuresSiteOfTheFit)
{
    TempDir dir;
    WriteHelixProject(dir);
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    dc.OpenProject(dir.file("helix.cfg"));
    ASSERT_EQ(dc.structure().residueCount, 12);
    std::string text;
    ASSERT_EQ(dc.InitCalc(text), 1) << text;
    while (dc.MainCalc(text) == 1) {
    }
    dc.OutFromCalc();
    int spatial = -1;
    for (int r = 0; r < dc.results().count && spatial < 0; ++r)
        if (dc.results().records[r].lastFactor == 0 && dc.results().records[r].slot[0].function >= kFunctionFirstSpatial) spatial = r;
    ASSERT_GE(spatial, 0);
    dc.Prepare1Res(spatial);
    ExpectOwnFamilyReproduced(dc);

    MutationScan scan;
    std::string why;
    ASSERT_TRUE(ScanMutations(dc, "v01", scan, why)) << why;
    const FactorSlot& slot = dc.factorSlot[0];
    const bool beyondFrame = std::any_of(scan.rows.begin(), scan.rows.end(), [&](const ScanRow& row) {
        return row.column < slot.frameBegin || row.column >= slot.frameBegin + slot.frameSize;
    });
    EXPECT_TRUE(beyondFrame);
}

} // namespace
