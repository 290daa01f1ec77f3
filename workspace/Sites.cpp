#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "project/ProfileFile.h"
#include "workspace/DataCommon.h"

namespace {

void ClampToAlignment(Site& s, int alignLength)
{
    s.begin = std::clamp(s.begin, 0, std::max(alignLength - 1, 0));
    s.end = std::clamp(s.end, 0, std::max(alignLength, 0));
}

} // namespace

void DataCommon::BeginInsertFragment(int column)
{
    // With 50 sites and none current there is no entry to mark into.
    if (currentSite >= kMaxSites) return;
    Site& s = site[currentSite];
    s.begin = column;
    s.end = column;
    if (column >= alignLength) {
        s.begin = alignLength - 1;
        s.end = alignLength;
    }
}

void DataCommon::EndInsertFragment(int column)
{
    if (currentSite >= kMaxSites) return;
    Site& s = site[currentSite];
    s.begin = std::min(s.begin, column);
    s.end = std::max(s.end, column);
    if (currentSite == siteCount && siteCount < kMaxSites) ++siteCount;
    s.begin = std::min(s.begin, alignLength - 1);
    s.end = std::min(s.end, alignLength);
    for (FactorSet& set : factorSet) {
        if (set.site == currentSite) {
            set.siteBegin = s.begin;
            set.siteEnd = s.end;
        }
    }
    stale3D = 1;
    InvalidateAll();
}

void DataCommon::DeleteFragment()
{
    for (FactorSet& set : factorSet) set.ready = 0;
    if (currentSite >= 0 && currentSite < kMaxSites) {
        std::move(site.begin() + currentSite + 1, site.end(), site.begin() + currentSite);
        std::fill(site.begin() + std::max(siteCount - 1, 0), site.end(), Site{});
    }
    if (siteCount > 0) --siteCount;
    currentSite = 0;
    if (siteCount == 0) site[0] = Site{};
    stale3D = 1;
    InvalidateAll();
}

void DataCommon::FitSitesToAlignment()
{
    for (int i = 0; i < siteCount; ++i) ClampToAlignment(site[i], alignLength);
    for (FactorSet& set : factorSet) {
        if (set.site < 0 || set.site >= kMaxSites) continue;
        set.siteBegin = site[set.site].begin;
        set.siteEnd = site[set.site].end;
    }
}

void DataCommon::RemoveSites(const std::function<bool(int)>& removed)
{
    // Where each site goes; -1 when it is removed. Factor sets follow their site or lose it.
    std::array<int, kMaxSites> moved{};
    int kept = 0;
    for (int i = 0; i < siteCount; ++i) {
        moved[i] = removed(i) ? -1 : kept;
        if (moved[i] >= 0) site[kept++] = site[i];
    }
    std::fill(site.begin() + kept, site.end(), Site{});
    for (FactorSet& set : factorSet) {
        if (set.site < 0 || set.site >= siteCount) continue;
        if (moved[set.site] < 0) set.ready = 0;
        else set.site = moved[set.site];
    }
    siteCount = kept;
    currentSite = 0;
}

void DataCommon::CutFragments()
{
    RemoveSites([this](int i) { return site[i].begin >= alignLength || site[i].end > alignLength; });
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
    siteCount = 0;
    const char* p = text.c_str();
    while (siteCount < kMaxSites) {
        const char* open = std::strchr(p, '[');
        if (!open) break;
        const char* semicolon = std::strchr(open, ';');
        if (!semicolon) break;
        // Out-of-range numbers saturate; the sites are fitted to the alignment when a family is loaded.
        site[siteCount].begin = ProfileFile::ParseInt(open + 1);
        site[siteCount].end = ProfileFile::ParseInt(semicolon + 1);
        ++siteCount;
        p = semicolon + 1;
    }
}

std::string DataCommon::PutFragments()
{
    std::string text;
    for (int i = 0; i < siteCount; ++i) {
        Site& s = site[i];
        ClampToAlignment(s, alignLength);
        if (s.begin >= s.end) continue;
        char entry[32];
        std::snprintf(entry, sizeof entry, "[%d;%d],", s.begin, s.end);
        text += entry; // every site: a 79-character cut lost sites of long alignments on save
    }
    if (!text.empty()) text.pop_back();
    return text;
}

void DataCommon::PrepareToDrawFrag()
{
    if (alignLength <= 0) return;
    std::vector<int> kind(alignLength, kPlainColumn);
    auto inside = [this](const Site& s) { return s.begin >= 0 && s.begin < alignLength && s.end <= alignLength; };
    auto paint = [&kind](const Site& s, int k) {
        for (int c = s.begin; c < s.end; ++c) kind[c] = k;
    };
    for (int i = 0; i < siteCount; ++i)
        if (i != currentSite && inside(site[i])) paint(site[i], kSiteColumn);
    if (currentSite < siteCount) {
        if (showNeighbours)
            for (int c = 0; c < std::min(alignLength, static_cast<int>(neighbourFlags.size())); ++c)
                if (neighbourFlags[c]) kind[c] = kNeighbourColumn;
        if (inside(site[currentSite])) paint(site[currentSite], kCurrentSiteColumn);
    }
    for (const Site& frame : highlightedFrames)
        if (frame.begin < frame.end && inside(frame)) paint(frame, kResultFrameColumn);
    segments.clear();
    for (int c = 0; c < alignLength; ++c)
        if (c == 0 || kind[c] != kind[c - 1]) segments.push_back({c, kind[c]});
    segmentCount = static_cast<int>(segments.size());
    segments.push_back({alignLength, kPlainColumn});
}
