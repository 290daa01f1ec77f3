/*
 * Builds the matrix as one string in two passes, first the rows of the fit and then the grayed
 * predictions, both under the same header. It reads the result currently set up in the workspace,
 * so Prepare1Res has to run first for the wanted result.
 */
#include "results/FactorMatrixCsv.h"

#include "analysis/ExternalValidation.h"
#include "analysis/ResultRows.h"
#include "analysis/ResultsCsv.h"
#include "workspace/DataCommon.h"

std::string FactorMatrixCsv(const DataCommon& common, const FactorMatrixExtras& extras)
{
    // iCurNumberFactor is the index of the last factor, so a value of 2 means three factor
    // columns.
    const int k = common.iCurNumberFactor + 1;
    std::string out = "protein,group,activity";
    for (int j = 0; j < k; ++j)
        out += ',' + CsvField(j < static_cast<int>(extras.factorNames.size()) ? extras.factorNames[j] : "");
    out += ",calculated,residual,leverage,cooks_distance,outside_domain\r\n";
    const std::vector<int> sequences = RegressionRowSequences(common);
    // A statistic missing for a row becomes an empty field, which keeps the later columns aligned.
    auto extra = [](const std::vector<double>& values, int row) {
        return row < static_cast<int>(values.size()) ? CsvNumber(values[row]) : std::string();
    };
    for (int row = 0; row < common.rowCount && row < static_cast<int>(sequences.size()); ++row) {
        const SequenceRecord& protein = common.family().seq[sequences[row]];
        out += CsvField(protein.name) + ',' + std::to_string(protein.group) + ',' + CsvNumber(common.dRealAct[row]);
        // Each factor's block is seqCount long even when fewer rows were fitted: with 10
        // sequences, factor 2 of row 3 is at 2 * 10 + 3 = 23.
        for (int j = 0; j < k; ++j) out += ',' + CsvNumber(common.regX[static_cast<std::size_t>(j) * common.family().seqCount + row]);
        out += ',' + CsvNumber(common.fitted[row]) + ',' + CsvNumber(common.dRealAct[row] - common.fitted[row]);
        out += ',' + extra(extras.leverage, row) + ',' + extra(extras.cooksDistance, row) + ",false\r\n";
    }
    for (const GrayedPrediction& p : GrayedPredictions(common)) {
        const SequenceRecord& protein = common.family().seq[p.sequence];
        out += CsvField(protein.name) + ',' + std::to_string(protein.group) + ',' + CsvNumber(protein.activity);
        for (int j = 0; j < k; ++j)
            out += ',' + CsvNumber(common.factorValues[static_cast<std::size_t>(j) * common.family().seqCount + p.sequence]);
        // The comma that opens ",true" or ",false" follows another one, leaving the Cook's
        // distance field empty.
        out += ',' + CsvNumber(p.predicted) + ',' + CsvNumber(protein.activity - p.predicted) + ','
               + CsvNumber(p.leverage) + ',' + (p.outsideDomain ? ",true\r\n" : ",false\r\n");
    }
    return out;
}
