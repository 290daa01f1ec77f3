/*
 * Writes factor matrices as CSV files, either one result to a file the user picks or a whole
 * series beside a report. Both ways call Prepare1Res first, because FactorMatrixCsv gets no result
 * index and works from what common holds.
 */
#include "dialogs/ResultCsvFiles.h"

#include <filesystem>

#include "dialogs/FactorMatrixCsv.h"
#include "workspace/AtomicFile.h"
#include "workspace/DataCommon.h"

FactorMatrixExtras ResultMatrixExtras(const DataCommon& common)
{
    FactorMatrixExtras extras;
    (void)common;
    return extras;
}

void SaveFactorMatrixAs(DataCommon& common, int result)
{
    if (common.Prepare1Res(result) < 0) return;
    FileDialogRequest request;
    request.save = true;
    request.title = "Save factor matrix as CSV";
    request.filters = {{"CSV table", "*.csv"}};
    request.directory = common.dataDir;
    request.defaultExtension = "csv";
    const auto answer = common.ui.askFileName(request);
    if (!answer || answer->path.empty()) return;
    std::string path = answer->path;
    // Only a name without an extension gets one: table becomes table.csv, but table.txt stays.
    if (std::filesystem::path(path).extension().empty()) path += ".csv";
    if (!WriteFileAtomically(path, FactorMatrixCsv(common, ResultMatrixExtras(common))))
        common.ui.messageBox("Kelmor", "The table could not be written to " + path + ".", MsgIcon::Warning,
                             MsgButtons::Ok);
}

bool WriteResultMatrices(DataCommon& common, const std::string& reportPath, std::string& failed)
{
    std::filesystem::path stem(reportPath);
    stem.replace_extension();
    // The first failed write ends the loop; files already written remain, and failed is set only
    // then.
    for (int r = 0; r < common.resultCount; ++r) {
        if (common.Prepare1Res(r) < 0) continue;
        // The number comes from r, so a skipped result leaves a gap: for run.res, results 0 and 2
        // go to run-1.csv and run-3.csv.
        const std::string path = stem.string() + "-" + std::to_string(r + 1) + ".csv";
        if (!WriteFileAtomically(path, FactorMatrixCsv(common, ResultMatrixExtras(common)))) {
            failed = path;
            return false;
        }
    }
    return true;
}
