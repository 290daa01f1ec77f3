#include "analysis/PermutationSearch.h"

#include <algorithm>
#include <memory>
#include <new>
#include <thread>

#include "analysis/FastEngine.h"
#include "analysis/FastWorker.h"
#include "analysis/FoundFits.h"
#include "workspace/DataCommon.h"

PermutationSearch::PermutationSearch(const DataCommon& dc, std::vector<double> activities, int threads,
                                     std::size_t memoryLimit)
    : dc_(dc), run_(dc, threads, memoryLimit, true, {}, std::move(activities))
{
}

bool PermutationSearch::Run()
{
    const std::size_t queue = FastEngineOptions{}.confirmationQueue;
    std::vector<std::unique_ptr<FastWorker>> workers;
    try {
        const int stride = FactorColumns::StrideFor(std::max(dc_.family().activeCount, 0));
        const std::size_t perWorker = FastWorker::Bytes(stride, dc_.family().seqCount, dc_.family().alignLength, dc_.results().capacity, queue);
        if (!run_.Prepare(perWorker, true)) return false;
        for (int t = 0; t < run_.Threads(); ++t) workers.push_back(std::make_unique<FastWorker>(run_, queue));
        run_.Store();
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < workers.size(); ++t) helpers.emplace_back([&worker = *workers[t]] { worker.Work(); });
    workers[0]->Work();
    for (std::thread& helper : helpers) helper.join();

    std::vector<const FoundFits*> tables;
    for (const auto& worker : workers) tables.push_back(&worker->Found());
    for (const FoundFit& fit : FoundFits::Merge(tables, run_.Capacity()).table) bestLogP_ = std::min(bestLogP_, fit.record.logP);
    return run_.Exhausted() && !run_.cancelled;
}

std::size_t PermutationSearch::BytesKeepingEverything() const
{
    const int sets = run_.Columns().SetCount();
    for (int s = 0; s < sets; ++s) {
        if (!run_.Columns().Stored(s)) return 0;
        for (int t = s + 1; t < sets; ++t)
            if (!run_.Blocks().Has(s, t)) return 0;
    }
    return run_.MemoryBytes();
}
