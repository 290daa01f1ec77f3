#include "results/ResultCsvFiles.h"

#include <filesystem>
#include <optional>

#include "analysis/FactorNames.h"
#include "analysis/ResultStatistics.h"
#include "analysis/ResultsCsv.h"
#include "results/FactorMatrixCsv.h"
#include "workspace/AtomicFile.h"
#include "workspace/DataCommon.h"

FactorMatrixExtras ResultMatrixExtras(const DataCommon& common)
{
    FactorMatrixExtras extras;
    for (int j = 0; j <= common.iCurNumberFactor && j < kMaxFactors; ++j)
        extras.factorNames.push_back(FactorName(common, common.slotSet[j], common.factorSlot[j]));
    RowInfluence influence = RowInfluences(common);
    extras.leverage = std::move(influence.leverage);
    extras.cooksDistance = std::move(influence.cooksDistance);
    return extras;
}

namespace {

// A CSV file name from the save dialog, ".csv" added when it has no extension.
std::optional<std::string> AskCsvPath(DataCommon& common, const std::string& title)
{
    FileDialogRequest request;
    request.save = true;
    request.title = title;
    request.filters = {{"CSV table", "*.csv"}};
    request.directory = common.dataDir;
    request.defaultExtension = "csv";
    const auto answer = common.ui.askFileName(request);
    if (!answer || answer->path.empty()) return std::nullopt;
    std::string path = answer->path;
    if (std::filesystem::path(path).extension().empty()) path += ".csv";
    return path;
}

void ReportUnwritten(DataCommon& common, const std::string& path)
{
    common.ui.messageBox("Kelmor", "The table could not be written to " + path + ".", MsgIcon::Warning, MsgButtons::Ok);
}

} // namespace

void SaveFactorMatrixAs(DataCommon& common, int result)
{
    if (common.Prepare1Res(result) < 0) return;
    const std::optional<std::string> path = AskCsvPath(common, "Save result as CSV");
    if (path && !WriteFileAtomically(*path, FactorMatrixCsv(common, ResultMatrixExtras(common))))
        ReportUnwritten(common, *path);
}

void SaveResultTableAs(DataCommon& common)
{
    const std::optional<std::string> path = AskCsvPath(common, "Save table as CSV");
    if (path && !WriteResultsCsv(common, *path)) ReportUnwritten(common, *path);
}

bool WriteResultMatrices(DataCommon& common, const std::string& reportPath, std::string& failed)
{
    std::filesystem::path stem(reportPath);
    stem.replace_extension();
    for (int r = 0; r < common.resultCount; ++r) {
        if (common.Prepare1Res(r) < 0) continue;
        const std::string path = stem.string() + "-" + std::to_string(r + 1) + ".csv";
        if (!WriteFileAtomically(path, FactorMatrixCsv(common, ResultMatrixExtras(common)))) {
            failed = path;
            return false;
        }
    }
    return true;
}
