// Projects and their analysis runs. A run goes on the engine's threads while the calling
// thread, without the interpreter lock, waits for it to finish and wakes a few times a
// second to report progress and to notice Ctrl+C; a permutation test runs the same search
// again on permuted activities, several at once, and a cross-validation of the search once
// without each fold, the next fold started as soon as one finishes.

#include <pybind11/stl.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "analysis/Combinations.h"
#include "analysis/FastEngine.h"
#include "analysis/NestedValidation.h"
#include "analysis/PermutationTest.h"
#include "analysis/AnalysisPreconditions.h"
#include "resources/StringTable.h"
#include "results/RunTexts.h"
#include "python/Session.h"
#include "tools/AnalyzeOptions.h"

namespace {

constexpr int kStringMemoryError = 112;
constexpr std::chrono::milliseconds kProgressInterval{200};

// Calls progress(done, total) with the lock held; false when it asks to stop (returns False).
bool ReportProgress(const py::object& progress, std::uint64_t done, double total)
{
    if (progress.is_none()) return true;
    const py::object answer = progress(done, static_cast<std::uint64_t>(total));
    return !(py::isinstance<py::bool_>(answer) && !answer.cast<bool>());
}

// Watches the searches of one call from the calling thread: waits without the interpreter
// lock, and every interval takes it to report progress and to notice Ctrl+C.
struct RunWatch {
    py::object progress;
    double total = 0; // combinations of every search of the call
    bool cancelled = false;
    bool interrupted = false; // by Ctrl+C (KeyboardInterrupt)
    std::optional<py::error_already_set> failure; // raised by progress, other than Ctrl+C
    // Reports keep their pace across the searches of one call, however short each one is.
    std::chrono::steady_clock::time_point nextReport = std::chrono::steady_clock::now() + kProgressInterval;
    // Held only while waiting without the interpreter lock, or by a search telling it finished.
    std::mutex mutex;
    std::condition_variable woken;

    // For the searches' NotifyWhenFinished: wakes the wait.
    std::function<void()> notice()
    {
        return [this] {
            const std::lock_guard<std::mutex> lock(mutex);
            woken.notify_all();
        };
    }

    // Waits until finished() (a search given notice()); false when it is to be cancelled.
    bool wait(const std::function<bool()>& finished, const std::function<std::uint64_t()>& done)
    {
        for (;;) {
            {
                py::gil_scoped_release unlocked;
                std::unique_lock<std::mutex> lock(mutex);
                woken.wait_until(lock, nextReport, finished);
            }
            if (finished()) return true;
            nextReport = std::chrono::steady_clock::now() + kProgressInterval;
            try {
                if (PyErr_CheckSignals() != 0) throw py::error_already_set();
                if (!ReportProgress(progress, done(), total)) cancelled = true;
            } catch (py::error_already_set& error) {
                // Ctrl+C ends the run like a cancel; any other error is raised once the workers stop.
                cancelled = true;
                interrupted = error.matches(PyExc_KeyboardInterrupt);
                if (!interrupted) failure.emplace(std::move(error));
            }
            if (cancelled) return false;
        }
    }

    void raiseFailure()
    {
        if (failure) throw std::move(*failure);
    }
};

// The guard against chance on the table in the workspace; its summary goes into the
// workspace unless the watch cancels it.
void RunPermutations(DataCommon& data, int permutations, std::uint64_t seed, int threads, RunWatch& watch,
                     std::uint64_t combinations)
{
    PermutationTest test(data, permutations, seed, threads);
    test.NotifyWhenFinished(watch.notice());
    std::string text;
    if (!test.Start(text)) throw KelmorError(text);
    if (!watch.wait([&test] { return test.Finished(); }, [&test, combinations] { return combinations + test.Calculated(); }))
        test.Cancel();
    bool complete = false;
    {
        py::gil_scoped_release unlocked;
        complete = test.Finish();
    }
    watch.raiseFailure();
    if (!complete && !watch.cancelled) throw KelmorError(StringText(kStringMemoryError));
    if (!watch.cancelled) test.Conclude();
}

// The cross-validation of the whole search, after `before` combinations of the call; its
// summary goes into the workspace unless the watch cancels it.
void RunCrossValidation(DataCommon& data, int folds, std::uint64_t seed, int threads, RunWatch& watch,
                        std::uint64_t before)
{
    NestedValidation validation(data, folds, seed, threads);
    validation.NotifyWhenFinished(watch.notice());
    std::string text;
    while (!watch.cancelled && validation.Done() < validation.Folds()) {
        if (!validation.StartNext(text)) throw KelmorError(text);
        if (!watch.wait([&validation] { return validation.CurrentFinished(); },
                        [&validation, before] { return before + validation.Calculated(); }))
            validation.Cancel();
        bool complete = false;
        {
            py::gil_scoped_release unlocked;
            complete = validation.FinishCurrent();
        }
        watch.raiseFailure();
        if (!complete && !watch.cancelled) throw KelmorError(StringText(kStringMemoryError));
    }
    if (!watch.cancelled) validation.Conclude();
}

} // namespace

std::shared_ptr<RunTable> Analyze(const std::shared_ptr<ProjectSession>& project, int threads, int permutations,
                                  int crossValidate, std::uint64_t seed, py::object progress, const std::string& call)
{
    if (threads < 0 || threads > kMostThreads)
        throw py::value_error("threads must be from 0 (every core) to " + std::to_string(kMostThreads));
    if (permutations < 0 || permutations > kMostPermutations)
        throw py::value_error("permutations must be from 0 to " + std::to_string(kMostPermutations));
    ProjectSession::Use use(*project);
    DataCommon& data = project->data();
    const std::size_t messagesBefore = project->workspace().ui().messages().size();
    if (crossValidate < 0 || crossValidate == 1 || crossValidate > data.family().activeCount)
        throw py::value_error("cross_validate must be 0 (none) or from 2 to " + std::to_string(data.family().activeCount)
                              + " folds (the active proteins)");
    if (const int refusal = AnalysisRefusal(data)) throw KelmorError(StringText(refusal));

    auto table = std::make_shared<RunTable>();
    table->project = project;
    table->call = call;

    threads = ThreadsToUse(threads);
    RunWatch watch;
    FastEngine engine(data, {.threads = threads});
    engine.NotifyWhenFinished(watch.notice());
    std::string text;
    if (!engine.Start(text)) throw KelmorError(MessagesSince(project->workspace(), messagesBefore, text));
    // The run has counted the sets that take part.
    table->total = CombinationCount(data.factorSets(), data.iNumFactor, data.settings().minFactors, data.settings().maxFactors);

    watch.progress = progress;
    watch.total = table->total * (1 + permutations + crossValidate);
    if (!watch.wait([&engine] { return engine.Finished(); }, [&engine] { return engine.Progress().calculated; }))
        engine.Cancel();
    {
        py::gil_scoped_release unlocked;
        engine.Finish();
    }
    watch.raiseFailure();

    const FastEngineCounts counts = engine.Counts();
    if (!counts.complete && !watch.cancelled) throw KelmorError(StringText(kStringMemoryError));
    table->combinations = counts.combinations;
    if (counts.complete && permutations > 0 && data.results().count > 0)
        RunPermutations(data, permutations, seed, threads, watch, counts.combinations);
    if (counts.complete && crossValidate > 0 && !watch.cancelled)
        RunCrossValidation(data, crossValidate, seed, threads, watch,
                           counts.combinations * static_cast<std::uint64_t>(1 + permutations));
    table->complete = !watch.cancelled;
    table->interrupted = watch.interrupted;
    if (!counts.complete)
        table->runNote = IncompleteRunNote(false, true, counts.combinations, table->total);
    table->evaluatedCount = data.results().evaluatedCount;
    table->permutationTest = data.results().permutationTest;
    table->nestedValidation = data.results().nestedValidation;
    table->records.assign(data.results().records.begin(), data.results().records.begin() + data.results().count);
    table->equivalents.assign(data.results().equivalentFits.begin(), data.results().equivalentFits.begin() + data.results().count);
    if (table->complete) ReportProgress(progress, static_cast<std::uint64_t>(watch.total), watch.total);
    return table;
}

namespace {

py::list SitesOf(const DataCommon& data)
{
    py::list sites;
    for (int s = 0; s < data.sites().count; ++s) sites.append(py::make_tuple(data.sites().list[s].begin + 1, data.sites().list[s].end));
    return sites;
}

py::list FactorSetsOf(const DataCommon& data)
{
    py::list sets;
    for (const FactorSet& set : data.factorSets()) {
        if (!set.ready) continue;
        py::list functions, properties;
        for (int f = 0; f < set.functionCount; ++f) functions.append(StringText(set.function[f]));
        for (int p = 0; p < set.propertyCount; ++p) {
            const int property = set.property[p];
            properties.append(property >= 0 && property < static_cast<int>(data.properties().names.size())
                                  ? PythonText(data.properties().names[property])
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
    m.attr("most_threads") = kMostThreads;
    m.attr("most_permutations") = kMostPermutations;
    py::class_<ProjectSession, std::shared_ptr<ProjectSession>>(m, "_Project")
        // Read without the interpreter lock: other Python threads go on meanwhile.
        .def(py::init<const std::string&>(), py::arg("path"), py::call_guard<py::gil_scoped_release>())
        .def_property_readonly("path", &ProjectSession::path)
        .def_property_readonly("structure_row_laid_again",
                               [](ProjectSession& p) { return p.data().structureNotes.rowLaidAgain; })
        .def_property_readonly("family", [](ProjectSession& p) { return FamilyOf(p.data()); })
        .def_property_readonly("property_names",
                               [](ProjectSession& p) {
                                   py::list names;
                                   for (const std::string& name : p.data().properties().names) names.append(PythonText(name));
                                   return names;
                               })
        .def_property_readonly("sites", [](ProjectSession& p) { return SitesOf(p.data()); })
        .def_property_readonly("factor_sets", [](ProjectSession& p) { return FactorSetsOf(p.data()); })
        .def_property_readonly("factor_range",
                               [](ProjectSession& p) { return py::make_tuple(p.data().settings().minFactors, p.data().settings().maxFactors); })
        .def("analyze", &Analyze, py::arg("threads"), py::arg("permutations"), py::arg("cross_validate"), py::arg("seed"), py::arg("progress"),
             py::arg("call"));
}
