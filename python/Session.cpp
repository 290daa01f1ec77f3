#include "python/Session.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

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
    for (std::size_t i = from; i < messages.size(); ++i) text += (text.empty() ? "" : "\n") + messages[i];
    return text.empty() ? fallback : text;
}

py::dict FamilyOf(const DataCommon& data)
{
    const auto count = static_cast<py::ssize_t>(data.seqCount);
    py::list names, sequences;
    py::array_t<double> activities(count);
    py::array_t<long> groups(count);
    auto activity = activities.mutable_unchecked<1>();
    auto group = groups.mutable_unchecked<1>();
    for (py::ssize_t i = 0; i < count; ++i) {
        const SequenceRecord& record = data.seq[static_cast<std::size_t>(i)];
        names.append(record.name);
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

ProjectSession::ProjectSession(const std::string& path) : workspace_(QuietWorkspace()), path_(path)
{
    if (!workspace_->loadProject(path)) throw KelmorError(MessagesSince(*workspace_, 0, "cannot read " + path));
    // A project whose family the workspace could not read says so only in a message.
    if (!workspace_->ui().messages().empty() && workspace_->data().seqCount == 0)
        throw KelmorError(MessagesSince(*workspace_, 0, ""));
}

ProjectSession::Use::Use(ProjectSession& session) : session_(session)
{
    if (session_.inUse_.exchange(true)) throw KelmorError("the project is in use by another call");
}

ProjectSession::Use::~Use()
{
    session_.inUse_ = false;
}

InstalledTable::InstalledTable(RunTable& table)
    : use_(*table.project), data_(table.project->data()), saved_(data_.results), savedCount_(data_.resultCount),
      savedEvaluated_(data_.evaluatedCount), savedNote_(data_.lastRunNote), savedPermutations_(data_.permutationTest)
{
    data_.lastRunNote = table.runNote;
    for (std::size_t r = 0; r < table.records.size(); ++r) data_.results[r] = table.records[r];
    data_.resultCount = static_cast<int>(table.records.size());
    data_.evaluatedCount = table.evaluatedCount;
    data_.permutationTest = table.permutationTest;
}

InstalledTable::~InstalledTable()
{
    data_.results = std::move(saved_);
    data_.resultCount = savedCount_;
    data_.evaluatedCount = savedEvaluated_;
    data_.lastRunNote = std::move(savedNote_);
    data_.permutationTest = std::move(savedPermutations_);
}
