/*
 * Carries the best fits of one process to the one that merges them, and builds the run's single
 * table there. PlacedFits gathers a finished engine's fits with their positions, PackOutcome
 * flattens them behind a fixed header, UnpackOutcome checks the sizes and restores them, and
 * MergeRankFits replays the fits of all processes in position order. The bytes are raw memory
 * images, so both ends must agree on type layout and byte order.
 */
#include "cluster/RankOutcome.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "analysis/FastEngine.h"
#include "workspace/DataCommon.h"

namespace {

// Fits travel by memcpy; a member that owns memory, such as a std::string, would arrive as a
// dangling pointer.
static_assert(std::is_trivially_copyable_v<PlacedResult>);

struct Header {
    std::uint64_t complete;
    std::uint64_t calculated;
    std::uint64_t errorBytes;
    std::uint64_t fits;
};

template <typename T>
void Put(std::vector<char>& bytes, const T* items, std::size_t count)
{
    // The old size is an offset, not a pointer, because resize may move the buffer. An empty
    // vector may give a null data(), which memcpy must not receive even for zero bytes.
    const std::size_t at = bytes.size();
    bytes.resize(at + count * sizeof(T));
    if (count > 0) std::memcpy(bytes.data() + at, items, count * sizeof(T));
}

} // namespace

std::vector<PlacedResult> PlacedFits(const DataCommon& data, const FastEngine& engine)
{
    std::vector<PlacedResult> fits;
    const std::vector<std::uint64_t>& positions = engine.ResultPositions();
    const std::vector<std::vector<std::uint64_t>>& equivalentPositions = engine.EquivalentPositions();
    // The loop bounds come from the engine's positions, so the workspace's table and the engine
    // must still describe the same run.
    for (std::size_t r = 0; r < static_cast<std::size_t>(data.results().count); ++r) {
        fits.push_back({data.results().records[r], positions[r]});
        for (std::size_t e = 0; e < equivalentPositions[r].size(); ++e)
            fits.push_back({data.results().equivalentFits[r][e], equivalentPositions[r][e]});
    }
    for (std::size_t h = 0; h < engine.HeldFits().size(); ++h) fits.push_back({engine.HeldFits()[h], engine.HeldPositions()[h]});
    return fits;
}

std::vector<char> PackOutcome(const RankOutcome& outcome)
{
    const Header header{outcome.complete ? 1u : 0u, outcome.calculated, outcome.error.size(), outcome.fits.size()};
    std::vector<char> bytes;
    Put(bytes, &header, 1);
    Put(bytes, outcome.error.data(), outcome.error.size());
    Put(bytes, outcome.fits.data(), outcome.fits.size());
    return bytes;
}

bool UnpackOutcome(const std::vector<char>& bytes, RankOutcome& outcome)
{
    Header header{};
    if (bytes.size() < sizeof header) return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    const std::size_t left = bytes.size() - sizeof header;
    // The first test must come first: with 10 bytes left, an errorBytes of 12 is refused before
    // the subtraction can wrap to a huge unsigned number. The remainder must then be exactly the
    // announced number of fits. On a refusal the outcome is still untouched.
    if (header.errorBytes > left || header.fits != (left - header.errorBytes) / sizeof(PlacedResult)
        || (left - header.errorBytes) % sizeof(PlacedResult) != 0)
        return false;
    const char* at = bytes.data() + sizeof header;
    outcome.complete = header.complete != 0;
    outcome.calculated = header.calculated;
    outcome.error.assign(at, header.errorBytes);
    outcome.fits.resize(header.fits);
    // Copied rather than read in place, since after an error text of arbitrary length the fits may
    // be misaligned.
    if (header.fits > 0) std::memcpy(outcome.fits.data(), at + header.errorBytes, header.fits * sizeof(PlacedResult));
    return true;
}

MergedTable MergeRankFits(std::vector<PlacedResult> fits, int capacity)
{
    std::sort(fits.begin(), fits.end(),
              [](const PlacedResult& a, const PlacedResult& b) { return a.position < b.position; });
    // One slot more than the capacity: 50 gives 51, and zero or a negative capacity gives 1.
    const std::size_t room = static_cast<std::size_t>(std::max(capacity, 0)) + 1;
    MergedTable table{std::vector<ResultRecord>(room), EquivalentFits(room)};
    int count = 0;
    for (const PlacedResult& fit : fits) KeepResult(table.records, count, table.equivalents, fit.record);
    // Cuts off the unused slots, so that two merged tables compare equal by their kept fits alone.
    table.records.resize(static_cast<std::size_t>(count));
    table.equivalents.resize(static_cast<std::size_t>(count));
    return table;
}
