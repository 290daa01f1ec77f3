/*
 * Keeps the list of marked sites and the factor sets that refer to them by index. Marking takes
 * two calls, BeginInsertFragment and then EndInsertFragment, which counts the site and copies its
 * bounds into its sets. The removals by predicate go through RemoveSites, which renumbers the
 * sets. Sites are also read from and written to "[begin;end]" text, and PrepareToDrawFrag turns
 * them, with neighbours and result frames, into the colour runs of the columns.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "project/ProfileFile.h"
#include "workspace/DataCommon.h"

namespace {

void ClampToAlignment(Site& s, int length)
{
    // Begin stops at the last column and end one past it: on 100 columns a site 120 to 130 becomes
    // 99 to 100. With no columns both become 0.
    s.begin = std::clamp(s.begin, 0, std::max(length - 1, 0));
    s.end = std::clamp(s.end, 0, std::max(length, 0));
}

} // namespace

void DataCommon::BeginInsertFragment(int column)
{
    // With 50 sites and none current there is no entry to mark into.
    if (sites_.current >= kMaxSites) return;
    // When no site is current, current equals count, so this is the first unused slot; it stays
    // uncounted until EndInsertFragment.
    Site& s = sites_.list[sites_.current];
    s.begin = column;
    s.end = column;
    // A start past the last column marks the last column instead: column 50 of 50 gives 49 to 50.
    if (column >= family_.alignLength) {
        s.begin = family_.alignLength - 1;
        s.end = family_.alignLength;
    }
}

void DataCommon::EndInsertFragment(int column)
{
    if (sites_.current >= kMaxSites) return;
    Site& s = sites_.list[sites_.current];
    // The range grows to whichever side the column lies on: begun at 10, column 5 gives 5 to 10
    // and column 14 gives 10 to 14.
    s.begin = std::min(s.begin, column);
    s.end = std::max(s.end, column);
    // Only a newly marked slot raises the count; re-marking a counted site leaves it alone.
    if (sites_.current == sites_.count && sites_.count < kMaxSites) ++sites_.count;
    s.begin = std::min(s.begin, family_.alignLength - 1);
    s.end = std::min(s.end, family_.alignLength);
    for (FactorSet& set : factorSets_) {
        if (set.site == sites_.current) {
            set.siteBegin = s.begin;
            set.siteEnd = s.end;
        }
    }
    view_.stale3D = 1;
    InvalidateAll();
}

void DataCommon::DeleteFragment()
{
    // Deleting shifts the later sites down by one, so indexes held by the sets would no longer
    // match; every set is marked not ready.
    for (FactorSet& set : factorSets_) set.ready = 0;
    if (sites_.current >= 0 && sites_.current < kMaxSites) {
        std::move(sites_.list.begin() + sites_.current + 1, sites_.list.end(), sites_.list.begin() + sites_.current);
        // The move leaves a duplicate at the tail, so the slots from the new count on are reset:
        // with 3 sites, slots 2 and up.
        std::fill(sites_.list.begin() + std::max(sites_.count - 1, 0), sites_.list.end(), Site{});
    }
    if (sites_.count > 0) --sites_.count;
    sites_.current = 0;
    if (sites_.count == 0) sites_.list[0] = Site{};
    view_.stale3D = 1;
    InvalidateAll();
}

void DataCommon::FitSitesToAlignment()
{
    for (int i = 0; i < sites_.count; ++i) ClampToAlignment(sites_.list[i], family_.alignLength);
    for (FactorSet& set : factorSets_) {
        if (set.site < 0 || set.site >= kMaxSites) continue;
        set.siteBegin = sites_.list[set.site].begin;
        set.siteEnd = sites_.list[set.site].end;
    }
}

void DataCommon::RemoveSites(const std::function<bool(int)>& removed)
{
    // Where each site goes; -1 when it is removed. Factor sets follow their site or lose it.
    std::array<int, kMaxSites> moved{};
    int kept = 0;
    for (int i = 0; i < sites_.count; ++i) {
        // The predicate is asked about site i before slot i can be overwritten, since kept never
        // exceeds i; CutFragments relies on this when it reads the list by index.
        moved[i] = removed(i) ? -1 : kept;
        if (moved[i] >= 0) sites_.list[kept++] = sites_.list[i];
    }
    std::fill(sites_.list.begin() + kept, sites_.list.end(), Site{});
    for (FactorSet& set : factorSets_) {
        // Compares with the old count, so the count may only be updated after this loop. Removing
        // site 1 of 3 gives moved 0, -1, 1: a set on site 2 now points to 1.
        if (set.site < 0 || set.site >= sites_.count) continue;
        if (moved[set.site] < 0) set.ready = 0;
        else set.site = moved[set.site];
    }
    sites_.count = kept;
    sites_.current = 0;
}

void DataCommon::CutFragments()
{
    RemoveSites([this](int i) { return sites_.list[i].begin >= family_.alignLength || sites_.list[i].end > family_.alignLength; });
}

void DataCommon::DeleteSite(int index)
{
    RemoveSites([index](int i) { return i == index; });
}

void DataCommon::DropAllSites()
{
    RemoveSites([](int) { return true; });
}

void DataCommon::GetFragments(const std::string& text)
{
    sites_.count = 0;
    const char* p = text.c_str();
    while (sites_.count < kMaxSites) {
        const char* open = std::strchr(p, '[');
        if (!open) break;
        const char* semicolon = std::strchr(open, ';');
        if (!semicolon) break;
        // Out-of-range numbers saturate; the sites are fitted to the alignment when a family is loaded.
        sites_.list[sites_.count].begin = ProfileFile::ParseInt(open + 1);
        sites_.list[sites_.count].end = ProfileFile::ParseInt(semicolon + 1);
        ++sites_.count;
        p = semicolon + 1;
    }
}

std::string DataCommon::PutFragments()
{
    std::string text;
    for (int i = 0; i < sites_.count; ++i) {
        Site& s = sites_.list[i];
        // The clamped bounds are written back to the stored site, not just to the text.
        ClampToAlignment(s, family_.alignLength);
        if (s.begin >= s.end) continue;
        // Two ints of up to 11 characters, four punctuation marks and the terminator need 27
        // bytes.
        char entry[32];
        std::snprintf(entry, sizeof entry, "[%d;%d],", s.begin, s.end);
        text += entry; // every site: a 79-character cut lost sites of long alignments on save
    }
    if (!text.empty()) text.pop_back();
    return text;
}

void DataCommon::PrepareToDrawFrag()
{
    if (family_.alignLength <= 0) return;
    std::vector<int> kind(family_.alignLength, kPlainColumn);
    auto inside = [this](const Site& s) { return s.begin >= 0 && s.begin < family_.alignLength && s.end <= family_.alignLength; };
    auto paint = [&kind](const Site& s, int k) {
        for (int c = s.begin; c < s.end; ++c) kind[c] = k;
    };
    // Later paint wins over earlier: other sites, then neighbours, then the current site, then
    // result frames.
    for (int i = 0; i < sites_.count; ++i)
        if (i != sites_.current && inside(sites_.list[i])) paint(sites_.list[i], kSiteColumn);
    if (sites_.current < sites_.count) {
        if (view_.showNeighbours)
            for (int c = 0; c < std::min(family_.alignLength, static_cast<int>(neighbourFlags.size())); ++c)
                if (neighbourFlags[c]) kind[c] = kNeighbourColumn;
        if (inside(sites_.list[sites_.current])) paint(sites_.list[sites_.current], kCurrentSiteColumn);
    }
    for (const Site& frame : results_.highlightedFrames)
        if (frame.begin < frame.end && inside(frame)) paint(frame, kResultFrameColumn);
    segments.clear();
    for (int c = 0; c < family_.alignLength; ++c)
        if (c == 0 || kind[c] != kind[c - 1]) segments.push_back({c, kind[c]});
    segmentCount = static_cast<int>(segments.size());
    // A closing entry, left out of segmentCount, so that each run ends where the next starts. Ten
    // columns with the current site at 3 to 5 give starts 0, 3, 5 and the closing 10, with a
    // segmentCount of 3.
    segments.push_back({family_.alignLength, kPlainColumn});
}

void DataCommon::SetCurrentSiteEnd(int end)
{
    if (sites_.current >= 0 && sites_.current < kMaxSites) sites_.list[sites_.current].end = end;
}
