#include "analysis/MutationScan.h"

#include <limits>

#include "analysis/ResultsCsv.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"

const char* const kMutationScanCsvHeader = "column,residue,variant,predicted,delta,in_domain";

namespace {

constexpr std::size_t kStandardAminoAcids = 20;

} // namespace

bool ScanMutations(const DataCommon& dc, const std::string& name, MutationScan& scan, std::string& why)
{
    scan = MutationScan{};
    for (int i = 0; i < dc.family().seqCount && scan.sequence < 0; ++i)
        if (dc.family().seq[static_cast<std::size_t>(i)].name == name) scan.sequence = i;
    if (scan.sequence < 0) {
        why = "the family has no protein " + name;
        return false;
    }
    ResultPredictor predictor;
    if (!predictor.Setup(dc, why)) return false;
    std::string text = dc.family().seq[static_cast<std::size_t>(scan.sequence)].aligned;
    text.resize(static_cast<std::size_t>(dc.family().alignLength), '-');
    scan.own = predictor.Predict(text);
    for (int column : predictor.ColumnsRead()) {
        const auto c = static_cast<std::size_t>(column);
        const char own = text[c];
        for (char variant : kAminoAcidLetters.substr(0, kStandardAminoAcids)) {
            text[c] = variant;
            ScanRow row{.column = column, .residue = own, .variant = variant, .prediction = predictor.Predict(text)};
            row.delta = row.prediction.predicted && scan.own.predicted ? row.prediction.value - scan.own.value
                                                                       : std::numeric_limits<double>::quiet_NaN();
            scan.rows.push_back(std::move(row));
        }
        text[c] = own;
    }
    return true;
}

std::string MutationScanCsv(const MutationScan& scan)
{
    std::string text = kMutationScanCsvHeader;
    text += "\r\n";
    for (const ScanRow& row : scan.rows) {
        text += std::to_string(row.column + 1);
        text += ',';
        text += CsvField(std::string(1, row.residue));
        text += ',';
        text += row.variant;
        if (row.prediction.predicted) {
            text += ',';
            text += CsvNumber(row.prediction.value);
            text += ',';
            text += CsvNumber(row.delta); // empty when NaN
            text += row.prediction.inDomain ? ",true" : ",false";
        } else {
            text += ",,,";
        }
        text += "\r\n";
    }
    return text;
}
