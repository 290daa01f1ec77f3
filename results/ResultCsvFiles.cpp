/*
 * Writes results as CSV, either to a file the user picks or as a numbered series beside a report.
 * The Save functions share one path: AskCsvPath gets the name, and ReportUnwritten tells the user
 * when writing fails. WriteResultMatrices shows no message of its own but hands the failure back
 * to its caller. Prepare1Res has to run before a factor matrix is built, because
 * ResultMatrixExtras and the matrix work on the result it has set up.
 */
#include "results/ResultCsvFiles.h"

#include <filesystem>
#include <optional>

#include "analysis/FactorNames.h"
#include "analysis/ResultStatistics.h"
#include "analysis/ResultsCsv.h"
#include "results/FactorMatrixCsv.h"
#include "workspace/OutputFile.h"
#include "workspace/DataCommon.h"

FactorMatrixExtras ResultMatrixExtras(const DataCommon& common)
{
    FactorMatrixExtras extras;
    // iCurNumberFactor is the index of the last factor, not their number, hence the <=.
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
    // A cancelled dialog and an empty name both come back as no path, which the callers pass over
    // without a message.
    if (!answer || answer->path.empty()) return std::nullopt;
    std::string path = answer->path;
    // "table" becomes "table.csv", while "table.txt" keeps its own extension.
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
    // Done before the dialog, so a result that cannot be set up never asks for a name.
    if (common.Prepare1Res(result) < 0) return;
    const std::optional<std::string> path = AskCsvPath(common, "Save result as CSV");
    if (path && !WriteOutputFile(*path, FactorMatrixCsv(common, ResultMatrixExtras(common))))
        ReportUnwritten(common, *path);
}

void SaveResultTableAs(DataCommon& common)
{
    const std::optional<std::string> path = AskCsvPath(common, "Save table as CSV");
    if (path && !WriteResultsCsv(common, *path)) ReportUnwritten(common, *path);
}

void SaveCsvAs(DataCommon& common, const std::string& title, const std::string& csv)
{
    const std::optional<std::string> path = AskCsvPath(common, title);
    if (path && !WriteOutputFile(*path, csv)) ReportUnwritten(common, *path);
}

std::string ResultMatrixPath(const std::string& reportPath, int number)
{
    // The report "out/run.txt" and number 2 give "out/run-2.csv".
    return std::filesystem::path(reportPath).replace_extension().string() + "-" + std::to_string(number) + ".csv";
}

namespace {

// Removes REPORT-N.csv for every N above `count`, files or links, never a directory.
void RemoveMatricesBeyond(const std::string& reportPath, int count)
{
    namespace fs = std::filesystem;
    const fs::path stem = fs::path(reportPath).replace_extension();
    const std::string prefix = stem.filename().string() + "-";
    // A report named without a directory has an empty parent path, which could not be listed.
    const fs::path directory = stem.has_parent_path() ? stem.parent_path() : fs::path(".");
    // With the error code, a directory that cannot be opened yields an empty listing and nothing
    // is removed.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".csv")) continue;
        // The prefix ends in "-", which ".csv" does not contain, so the two cannot overlap and the
        // length is not negative.
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        // Only numbers as ResultMatrixPath writes them count: with two results "run-3.csv" goes,
        // but "run-03.csv" and "run-a.csv" stay. Fewer than ten digits also keep std::stoi within
        // an int.
        const bool counted = !number.empty() && number.size() < 10 && number[0] != '0' &&
                             number.find_first_not_of("0123456789") == std::string::npos;
        if (!counted || std::stoi(number) <= count) continue;
        std::error_code kind;
        if (entry.is_symlink(kind) || entry.is_regular_file(kind)) fs::remove(entry.path(), kind);
    }
}

} // namespace

bool WriteResultMatrices(DataCommon& common, const std::string& reportPath, std::string& failed, std::string& why)
{
    for (int r = 0; r < common.results().count; ++r) {
        if (common.Prepare1Res(r) < 0) continue;
        const std::string path = ResultMatrixPath(reportPath, r + 1);
        if (!WriteOutputFile(path, FactorMatrixCsv(common, ResultMatrixExtras(common)), &why)) {
            failed = path;
            return false;
        }
    }
    // Reached only when no write has failed, so a failed run leaves the higher-numbered files in
    // place.
    RemoveMatricesBeyond(reportPath, common.results().count);
    return true;
}
