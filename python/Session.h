#pragma once
// The workspaces behind the Python module: one private workspace per call that reads a
// file, one per project, and the result tables of its runs. Errors become kelmor.Error
// with the program's own message.

#include <pybind11/pybind11.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/PermutationSummary.h"
#include "analysis/ResultTable.h"
#include "workspace/ResultsPart.h"
#include "tools/BatchWorkspace.h"

namespace py = pybind11;

// Raised to Python as kelmor.Error.
struct KelmorError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A workspace that records its messages instead of printing them.
std::unique_ptr<BatchWorkspace> QuietWorkspace();

// The messages a workspace showed since `from` (one a line), or `fallback` when it showed none.
std::string MessagesSince(const BatchWorkspace& workspace, std::size_t from, const std::string& fallback);

// A text of the workspace as a Python str. Names come from files as bytes: one that is not
// valid UTF-8 (a legacy 8-bit name) is decoded with "surrogateescape", as Python decodes
// file names, so it reads without error and os.fsencode(name) gives its bytes back.
py::str PythonText(const std::string& text);

// The proteins of the workspace as names, sequences, activities and groups.
py::dict FamilyOf(const DataCommon& data);

// A loaded project: its workspace, used by one call at a time.
class ProjectSession {
public:
    // Loads the project (an absolute path); KelmorError when it cannot be read.
    explicit ProjectSession(const std::string& path);

    DataCommon& data() { return workspace_->data(); }
    BatchWorkspace& workspace() { return *workspace_; }
    const std::string& path() const { return path_; }

    // Marks the workspace in use for the life of the object; KelmorError when it already is
    // (a second thread calling in while a run has let go of the interpreter).
    class Use {
    public:
        explicit Use(ProjectSession& session);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        ProjectSession& session_;
    };

private:
    std::unique_ptr<BatchWorkspace> workspace_;
    std::string path_;
    std::atomic<bool> inUse_{false};
};

// The kept results of one run, with the project they came from.
struct RunTable {
    std::shared_ptr<ProjectSession> project;
    std::vector<ResultRecord> records;
    EquivalentFits equivalents; // of each record
    std::uint64_t combinations = 0; // combinations calculated
    std::int64_t evaluatedCount = 0; // the workspace's count of the run's steps
    PermutationSummary permutationTest; // empty without a test
    NestedValidationSummary nestedValidation; // none unless asked for
    double total = 0;               // combinations in the whole search
    bool complete = false;
    bool interrupted = false; // cancelled by Ctrl+C, to be raised again once the run is over
    std::string runNote; // why the table is partial; empty when complete
    std::string call; // how the run was asked for, for the reports' provenance
};

// Puts a run's table into the project's workspace for the life of the object (a later run
// may have replaced it), so the workspace's own result code can describe its records.
class InstalledTable {
public:
    explicit InstalledTable(RunTable& table);
    ~InstalledTable();
    InstalledTable(const InstalledTable&) = delete;
    InstalledTable& operator=(const InstalledTable&) = delete;

private:
    ProjectSession::Use use_;
    DataCommon& data_;
    ResultsPart saved_;
};

// Runs the project's analysis; see the docstring of Project.analyze.
std::shared_ptr<RunTable> Analyze(const std::shared_ptr<ProjectSession>& project, int threads, int permutations,
                                  int crossValidate, std::uint64_t seed, py::object progress, const std::string& call);

void BindReading(py::module_& m);
void BindBuilding(py::module_& m);
void BindProject(py::module_& m);
void BindResults(py::module_& m);
