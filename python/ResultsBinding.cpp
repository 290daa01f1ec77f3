// The result table of one run: its records, the table CSV, each result's factor matrix and
// the text reports, all made by the workspace's own code on the run's table.

#include <pybind11/stl.h>

#include "analysis/Coefficients.h"
#include "analysis/FactorNames.h"
#include "analysis/MutationScan.h"
#include "analysis/Prediction.h"
#include "analysis/Reports.h"
#include "analysis/ResultsCsv.h"
#include "results/FactorMatrixCsv.h"
#include "results/ResultCsvFiles.h"
#include "python/Session.h"

namespace {

const ResultRecord& Record(const RunTable& table, int index)
{
    if (index < 0 || index >= static_cast<int>(table.records.size())) throw py::index_error("no such result");
    return table.records[static_cast<std::size_t>(index)];
}

// The factors of a result as the reports describe them: "[3-7] Average for site, Volume".
std::vector<std::string> Descriptions(RunTable& table, int index)
{
    const ResultRecord& record = Record(table, index);
    InstalledTable installed(table);
    std::vector<std::string> texts;
    for (int j = 0; j <= record.lastFactor; ++j)
        texts.push_back(table.project->data().FactorDescription(record.slot[static_cast<std::size_t>(j)]));
    return texts;
}

// The table CSV of the run, as kelmor-batch analyze --table writes it.
std::string Csv(RunTable& table)
{
    InstalledTable installed(table);
    return ResultsCsv(table.project->data());
}

void WriteCsv(RunTable& table, const std::string& path)
{
    InstalledTable installed(table);
    std::string error;
    if (!WriteResultsCsv(table.project->data(), path, &error))
        throw KelmorError("cannot write the table " + path + ": " + error);
}

// The factors of a fit as the CSV table names them, one string each.
std::vector<std::string> NamesOfFactors(const DataCommon& data, const ResultRecord& record)
{
    std::vector<std::string> names;
    for (int j = 0; j <= record.lastFactor; ++j) {
        const auto slot = static_cast<std::size_t>(j);
        names.push_back(FactorName(data, record.set[slot], record.slot[slot]));
    }
    return names;
}

// The factors of a result as the CSV table names them, one string each.
std::vector<std::string> FactorNamesOf(RunTable& table, int index)
{
    const ResultRecord& record = Record(table, index);
    InstalledTable installed(table);
    return NamesOfFactors(table.project->data(), record);
}

// The equivalent fits of a result, each as a list of its factors' names.
std::vector<std::vector<std::string>> EquivalentNamesOf(RunTable& table, int index)
{
    Record(table, index);
    InstalledTable installed(table);
    std::vector<std::vector<std::string>> fits;
    for (const ResultRecord& other : table.equivalents[static_cast<std::size_t>(index)])
        fits.push_back(NamesOfFactors(table.project->data(), other));
    return fits;
}

// The factor matrix of a result as the viewer's "Save as CSV..." writes it.
std::string FactorMatrixCsvOf(RunTable& table, int index)
{
    Record(table, index);
    InstalledTable installed(table);
    DataCommon& data = table.project->data();
    data.Prepare1Res(index);
    return FactorMatrixCsv(data, ResultMatrixExtras(data));
}

// The coefficients of a result as kelmor-batch analyze --coefficients writes them.
std::string CoefficientsCsvOf(RunTable& table, int index)
{
    Record(table, index);
    InstalledTable installed(table);
    DataCommon& data = table.project->data();
    data.Prepare1Res(index);
    return std::string(kCoefficientsCsvHeader) + "\r\n" + CoefficientsCsvRows(data, index + 1);
}

// What a result predicts for the proteins, as kelmor-batch predict writes it, with the
// reason of each protein left without a prediction (empty for the others).
std::pair<std::string, std::vector<std::string>> PredictionsOf(RunTable& table, int index,
                                                               const std::vector<std::string>& names,
                                                               const std::vector<std::string>& sequences)
{
    Record(table, index);
    InstalledTable installed(table);
    DataCommon& data = table.project->data();
    data.Prepare1Res(index);
    const ProteinsToPredict proteins{names, sequences};
    std::vector<Prediction> predictions;
    std::string why;
    if (!PredictProteins(data, proteins, predictions, why)) throw KelmorError(why);
    std::vector<std::string> reasons;
    for (const Prediction& p : predictions) reasons.push_back(p.reason);
    return {PredictionCsv(proteins, predictions), reasons};
}

// The mutation scan of a protein of the project's family, as kelmor-batch scan writes it.
std::string MutationScanOf(RunTable& table, int index, const std::string& name)
{
    Record(table, index);
    InstalledTable installed(table);
    DataCommon& data = table.project->data();
    data.Prepare1Res(index);
    MutationScan scan;
    std::string why;
    if (!ScanMutations(data, name, scan, why)) throw KelmorError(why);
    return MutationScanCsv(scan);
}

// Appends the reports of the run, opened by its provenance; KelmorError when not written.
void AppendReports(RunTable& table, const std::string& path, bool details)
{
    InstalledTable installed(table);
    BatchWorkspace& workspace = table.project->workspace();
    const std::size_t before = workspace.ui().messages().size();
    if (!workspace.appendReports(path, details, table.call))
        throw KelmorError(MessagesSince(workspace, before, "cannot write the report " + path));
}

} // namespace

void BindResults(py::module_& m)
{
    // The column names of the CSV table, for the package's data frames.
    m.attr("result_columns") = py::str(kResultsCsvHeader).attr("split")(",");

    py::class_<RunTable, std::shared_ptr<RunTable>>(m, "_Results")
        .def("__len__", [](const RunTable& t) { return t.records.size(); })
        .def_readonly("combinations", &RunTable::combinations)
        .def_readonly("total", &RunTable::total)
        .def_readonly("complete", &RunTable::complete)
        .def_readonly("interrupted", &RunTable::interrupted)
        .def_property_readonly("nested_q2",
                               [](const RunTable& t) -> py::object {
                                   if (!t.nestedValidation.Done()) return py::none();
                                   return py::float_(t.nestedValidation.q2);
                               })
        .def_property_readonly("nested_folds", [](const RunTable& t) { return t.nestedValidation.folds; })
        .def_readonly("call", &RunTable::call)
        .def("fisher", [](const RunTable& t, int i) { return Record(t, i).fisher; })
        .def("confidence", [](const RunTable& t, int i) { return Record(t, i).confidence; })
        .def("descriptions", &Descriptions)
        .def("factor_names", &FactorNamesOf)
        .def("equivalent_names", &EquivalentNamesOf)
        .def("csv", &Csv)
        // Without the interpreter lock while writing: a FIFO's reader may be a Python thread.
        .def("write_csv", &WriteCsv, py::arg("path"), py::call_guard<py::gil_scoped_release>())
        .def("factor_matrix_csv", &FactorMatrixCsvOf)
        .def("coefficients_csv", &CoefficientsCsvOf)
        .def("predictions_csv", &PredictionsOf)
        .def("mutation_scan_csv", &MutationScanOf)
        .def("append_reports", &AppendReports, py::arg("path"), py::arg("details"),
             py::call_guard<py::gil_scoped_release>());
}
