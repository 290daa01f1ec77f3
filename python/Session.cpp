/*
 * Loads projects into private workspaces and lends a run's results back to them. A ProjectSession
 * checks the file before loading and checks again what the load left behind; failure at any stage
 * is thrown as KelmorError with the collected messages. An InstalledTable takes the session's
 * single in-use flag, swaps the run's table into the workspace and, on destruction, puts the
 * previous results back before the flag is cleared.
 */
#include "python/Session.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "formats/FamilyFormat.h"
#include "project/ProfileFile.h"


std::unique_ptr<BatchWorkspace> QuietWorkspace()
{
    auto workspace = BatchWorkspace::Create(false);
    if (!workspace) throw KelmorError("cannot create a work directory");
    return workspace;
}

std::string MessagesSince(const BatchWorkspace& workspace, std::size_t from, const std::string& fallback)
{
    const auto& messages = workspace.ui().messages();
    std::string text;
    // The newline is added only once there is text: messages a, b, c read from 1 give b and c on
    // two lines. A start at or past the end leaves the text empty, which selects the fallback.
    for (std::size_t i = from; i < messages.size(); ++i) text += (text.empty() ? "" : "\n") + messages[i];
    return text.empty() ? fallback : text;
}

py::str PythonText(const std::string& text)
{
    PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    if (!decoded) throw py::error_already_set();
    // The decoder returns a new reference, so it is stolen here; borrowing it would leak one str
    // per call.
    return py::reinterpret_steal<py::str>(decoded);
}

namespace {

// What makes a file unusable as a project before it is loaded, or nothing.
std::string ProjectFileProblem(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot read " + path + ": " + std::strerror(errno);
    std::string start(kFamilyMarker.size(), '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file shorter than the marker is cut to the bytes really read, so an empty one is
    // recognised and padding zeros stay out of the comparison.
    start.resize(static_cast<std::size_t>(file.gcount()));
    if (start.empty()) return path + " is empty, not a project";
    if (start == kFamilyMarker) return path + " is a family file, not a project: read it with kelmor.read_family";
    if (ProfileFile::Load(path).GetString("FAMILY", "FamilyFile", "").empty())
        return path + " is not a project: it names no family (FamilyFile= in its [FAMILY] section)";
    return {};
}

// What the project named but the workspace could not read, with the readers' messages, or
// nothing.
std::string LoadedProjectProblem(const std::string& path, const BatchWorkspace& workspace)
{
    const DataCommon& data = workspace.data();
    // The third value tells whether anything was read. A part with no file name was not asked for
    // and is passed over; when both parts failed, the family is reported because it comes first.
    for (const auto& [what, file, read] : {std::tuple{"family", data.family().file, data.family().seqCount > 0},
                                           std::tuple{"property table", data.properties().file, data.properties().count > 0}}) {
        if (read || file.empty()) continue;
        std::error_code error;
        const std::string said = MessagesSince(workspace, 0, std::filesystem::exists(file, error)
                                                                 ? "it is not a " + std::string(what) + " file"
                                                                 : "there is no such file");
        return path + " names the " + what + " " + file + ", which cannot be read: " + said;
    }
    return {};
}

} // namespace

py::dict FamilyOf(const DataCommon& data)
{
    const auto count = static_cast<py::ssize_t>(data.family().seqCount);
    py::list names, sequences;
    py::array_t<double> activities(count);
    py::array_t<long> groups(count);
    auto activity = activities.mutable_unchecked<1>();
    auto group = groups.mutable_unchecked<1>();
    for (py::ssize_t i = 0; i < count; ++i) {
        const SequenceRecord& record = data.family().seq[static_cast<std::size_t>(i)];
        names.append(PythonText(record.name));
        sequences.append(record.aligned);
        activity(i) = record.activity;
        group(i) = record.group;
    }
    py::dict family;
    family["names"] = names;
    family["sequences"] = sequences;
    family["activities"] = activities;
    family["groups"] = groups;
    return family;
}

ProjectSession::ProjectSession(const std::string& path) : path_(path)
{
    if (const std::string problem = ProjectFileProblem(path); !problem.empty()) throw KelmorError(problem);
    workspace_ = QuietWorkspace();
    if (!workspace_->loadProject(path)) throw KelmorError(MessagesSince(*workspace_, 0, "cannot read " + path));
    if (const std::string problem = LoadedProjectProblem(path, *workspace_); !problem.empty())
        throw KelmorError(problem);
}

ProjectSession::Use::Use(ProjectSession& session) : session_(session)
{
    // exchange sets the flag and returns its old value in one atomic step, so of two threads
    // arriving together one is refused. After a throw the destructor does not run, which leaves
    // the flag set for its holder.
    if (session_.inUse_.exchange(true)) throw KelmorError("the project is in use by another call");
}

ProjectSession::Use::~Use()
{
    session_.inUse_ = false;
}

InstalledTable::InstalledTable(RunTable& table)
    : use_(*table.project), data_(table.project->data()), saved_(data_.results())
{
    ResultsPart installed = saved_;
    installed.runNote = table.runNote;
    // This overwrites the front of the existing record array without growing it, so that array
    // must have room for all the run's records; count then tells how many entries belong to the
    // run.
    std::copy(table.records.begin(), table.records.end(), installed.records.begin());
    installed.count = static_cast<int>(table.records.size());
    installed.equivalentFits = table.equivalents;
    installed.equivalentFits.resize(installed.records.size());
    installed.evaluatedCount = table.evaluatedCount;
    installed.permutationTest = table.permutationTest;
    installed.nestedValidation = table.nestedValidation;
    data_.PutResults(std::move(installed));
}

InstalledTable::~InstalledTable()
{
    // The body runs before the members are destroyed, so the old results are back while use_ still
    // marks the workspace as taken.
    data_.PutResults(std::move(saved_));
}
