// Projects and their analysis runs. A run goes on the engine's threads while the calling
// thread, without the interpreter lock, wakes a few times a second to report progress and
// to notice Ctrl+C.

#include <pybind11/stl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "analysis/Combinations.h"
#include "analysis/FastEngine.h"
#include "dialogs/AnalysisPreconditions.h"
#include "resources/StringTable.h"
#include "python/Session.h"
#include "tools/AnalyzeOptions.h"

namespace {

constexpr int kStringMemoryError = 112;
constexpr std::chrono::milliseconds kProgressInterval{200};

// Wakes the waiting thread as soon as the engine is through.
struct FinishedSignal {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;

    // True when the run finished within the interval.
    bool wait(std::chrono::milliseconds interval)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, interval, [this] { return finished; });
    }
};

// Calls progress(done, total) with the lock held; false when it asks to stop (returns False).
bool ReportProgress(const py::object& progress, std::uint64_t done, double total)
{
    if (progress.is_none()) return true;
    const py::object answer = progress(done, static_cast<std::uint64_t>(total));
    return !(py::isinstance<py::bool_>(answer) && !answer.cast<bool>());
}

} // namespace

std::shared_ptr<RunTable> Analyze(const std::shared_ptr<ProjectSession>& project, int threads, py::object progress,
                                  const std::string& call)
{
    if (threads < 0 || threads > kMostThreads)
        throw py::value_error("threads must be from 0 (every core) to " + std::to_string(kMostThreads));
    ProjectSession::Use use(*project);
    DataCommon& data = project->data();
    const std::size_t messagesBefore = project->workspace().ui().messages().size();
    if (const int refusal = AnalysisRefusal(data)) throw KelmorError(StringText(refusal));

    auto table = std::make_shared<RunTable>();
    table->project = project;
    table->call = call;

    FastEngine engine(data, {.threads = threads});
    FinishedSignal signal;
    engine.NotifyWhenFinished([&signal] {
        {
            std::lock_guard lock(signal.mutex);
            signal.finished = true;
        }
        signal.changed.notify_all();
    });
    std::string text;
    if (!engine.Start(text)) throw KelmorError(MessagesSince(project->workspace(), messagesBefore, text));
    // The run has counted the sets that take part.
    table->total = CombinationCount(data.factorSet, data.iNumFactor, data.minFactors, data.maxFactors);

    bool cancelled = false;
    std::optional<py::error_already_set> failure;
    for (;;) {
        bool finished = false;
        {
            py::gil_scoped_release unlocked;
            finished = signal.wait(kProgressInterval);
        }
        if (finished) break;
        try {
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            if (!ReportProgress(progress, engine.Progress().calculated, table->total)) cancelled = true;
        } catch (py::error_already_set& error) {
            // Ctrl+C ends the run like a cancel; any other error is raised once the workers stop.
            cancelled = true;
            if (!error.matches(PyExc_KeyboardInterrupt)) failure.emplace(std::move(error));
        }
        if (cancelled) {
            engine.Cancel();
            break;
        }
    }
    {
        py::gil_scoped_release unlocked;
        engine.Finish();
    }
    if (failure) throw std::move(*failure);

    const FastEngineCounts counts = engine.Counts();
    if (!counts.complete && !cancelled) throw KelmorError(StringText(kStringMemoryError));
    table->combinations = counts.combinations;
    table->complete = counts.complete;
    table->evaluatedCount = data.evaluatedCount;
    table->records.assign(data.results.begin(), data.results.begin() + data.resultCount);
    if (counts.complete) ReportProgress(progress, counts.combinations, table->total);
    return table;
}

namespace {

py::list SitesOf(const DataCommon& data)
{
    py::list sites;
    for (int s = 0; s < data.siteCount; ++s) sites.append(py::make_tuple(data.site[s].begin + 1, data.site[s].end));
    return sites;
}

py::list FactorSetsOf(const DataCommon& data)
{
    py::list sets;
    for (const FactorSet& set : data.factorSet) {
        if (!set.ready) continue;
        py::list functions, properties;
        for (int f = 0; f < set.functionCount; ++f) functions.append(StringText(set.function[f]));
        for (int p = 0; p < set.propertyCount; ++p) {
            const int property = set.property[p];
            properties.append(property >= 0 && property < static_cast<int>(data.propertyNames.size())
                                  ? py::str(data.propertyNames[property])
                                  : py::str(std::to_string(property)));
        }
        py::dict entry;
        entry["functions"] = functions;
        entry["properties"] = properties;
        entry["site"] = set.site + 1;
        entry["frames"] = py::make_tuple(set.minFrame, set.maxFrame);
        sets.append(entry);
    }
    return sets;
}

} // namespace

void BindProject(py::module_& m)
{
    py::class_<ProjectSession, std::shared_ptr<ProjectSession>>(m, "_Project")
        .def(py::init<const std::string&>(), py::arg("path"))
        .def_property_readonly("path", &ProjectSession::path)
        .def_property_readonly("family", [](ProjectSession& p) { return FamilyOf(p.data()); })
        .def_property_readonly("property_names", [](ProjectSession& p) { return p.data().propertyNames; })
        .def_property_readonly("sites", [](ProjectSession& p) { return SitesOf(p.data()); })
        .def_property_readonly("factor_sets", [](ProjectSession& p) { return FactorSetsOf(p.data()); })
        .def_property_readonly("factor_range",
                               [](ProjectSession& p) { return py::make_tuple(p.data().minFactors, p.data().maxFactors); })
        .def("analyze", &Analyze, py::arg("threads"), py::arg("progress"), py::arg("call"));
}
