#pragma once
// A small family ready for an analysis run: eight active proteins and one grayed one over
// six alignment columns, two properties, three sites and up to three factor sets.

#include <cmath>
#include <string>
#include <vector>

#include "workspace/DataCommon.h"

struct AnalysisSetDefinition {
    std::vector<int> functions;
    std::vector<int> properties;
    int site = 0;
    int minFrame = 1;
    int maxFrame = 1;
};

inline void LoadAnalysisFamily(DataCommon& dc)
{
    static const char* const kAligned[] = {"ACDEFG", "CDEGHI", "KLAMNP", "QRSTVW", "YACDKL",
                                           "MNPQRS", "TVWYAC", "DEFGHI", "LKMNAC"};
    static const char* const kNames[] = {"alpha", "beta", "gamma", "delta", "epsilon",
                                         "zeta", "eta", "theta", "iota (grayed)"};
    FamilyPart family = dc.family();
    family.seqCount = 9;
    family.seq.resize(static_cast<std::size_t>(family.seqCount));
    family.activeCount = 8;
    family.alignLength = 6;
    for (int i = 0; i < family.seqCount; ++i) {
        family.seq[i].name = kNames[i];
        family.seq[i].aligned = kAligned[i];
        family.seq[i].activity = 1.0 + 0.7 * i + 0.9 * std::sin(1.7 * i * i);
        family.seq[i].group = i < family.activeCount ? 1 : 0;
        family.seq[i].fileOrder = i;
    }
    dc.PutFamily(family);
    // Property 0 is the residue's place in the table (A = 1 ... Z = 22); property 1 varies irregularly.
    std::array<double, kPropertyColumns> place{}, irregular{};
    for (int a = 0; a < kPropertyColumns; ++a) {
        place[a] = a + 1;
        irregular[a] = std::cos(2.3 * a) * 3 + 0.1 * a;
    }
    PropertyTablePart table = dc.properties();
    table.values = {place, irregular};
    table.names = {"Place in table", "Irregular scale"};
    table.count = 2;
    dc.PutPropertyTable(table);
    SitesPart sites = dc.sites();
    sites.count = 3;
    sites.list[0] = {0, 3};
    sites.list[1] = {3, 4};
    sites.list[2] = {4, 6};
    dc.PutSites(sites);
}

// A ready factor set of the definition, not yet validated.
inline FactorSet AnalysisSet(const AnalysisSetDefinition& d)
{
    FactorSet t;
    std::copy(d.functions.begin(), d.functions.end(), t.function.begin());
    t.functionCount = static_cast<int>(d.functions.size());
    t.property.assign(d.properties.begin(), d.properties.end());
    t.propertyCount = static_cast<int>(d.properties.size());
    t.site = d.site;
    t.minFrame = d.minFrame;
    t.maxFrame = d.maxFrame;
    t.ready = 1;
    return t;
}

// Defines factor set `index` and validates it as the Analysis command does.
inline void DefineAnalysisSet(DataCommon& dc, int index, const AnalysisSetDefinition& d)
{
    FactorSetsPart sets = dc.factorSets();
    sets[index] = AnalysisSet(d);
    dc.PutFactorSets(sets);
    dc.IsTrueFactor(index);
}

// The family with two sets, every two-factor combination run step by step; returns the
// number of kept results (a failed start gives 0).
inline int RunTwoSetAnalysis(DataCommon& dc)
{
    LoadAnalysisFamily(dc);
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 2});
    DefineAnalysisSet(dc, 1, {{0, 1}, {1}, 2, 1, 2});
    SettingsPart settings = dc.settings();
    settings.minFactors = settings.maxFactors = 2;
    dc.PutSettings(settings);
    std::string text;
    if (!dc.InitCalc(text)) return 0;
    while (dc.MainCalc(text)) text.clear();
    dc.OutFromCalc();
    return dc.results().count;
}
