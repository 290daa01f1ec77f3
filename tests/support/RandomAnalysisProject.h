#pragma once
// Random families with factor sets, for comparing analysis engines: residues drawn at
// random with gaps and conserved columns, property scales far from and near zero, and
// activities that may follow one factor closely.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "workspace/DataCommon.h"

struct RandomSet {
    std::vector<int> functions;
    std::vector<int> properties;
    int siteBegin = 0;
    int siteEnd = 1;
    int minFrame = 1;
    int maxFrame = 1;
};

inline RandomSet Set(std::vector<int> functions, std::vector<int> properties, int begin, int end, int minFrame,
                     int maxFrame)
{
    return {std::move(functions), std::move(properties), begin, end, minFrame, maxFrame};
}

struct RandomProject {
    int sequences = 12;
    int grayed = 1;
    int columns = 12;
    double gapShare = 0.0;       // chance of a gap at a residue
    int conservedColumns = 0;    // the first columns hold one residue in every sequence
    int gapMode = 0;
    // Activities: noise plus `link` times the average of property 0 over columns
    // linkBegin .. linkBegin + 2 (gaps count as 0).
    double link = 0.0;
    int linkBegin = 0;
    int minFactors = 1;
    int maxFactors = 2;
    int properties = 3; // beyond the first three, more scales near zero
    std::vector<RandomSet> sets;
};

// Property scales: 0 near zero, 1 far from zero with a small spread, 2 integers with ties,
// and any further ones near zero.
inline void FillRandomProperties(DataCommon& dc, std::mt19937& rng, int count)
{
    std::normal_distribution<double> normal(0.0, 1.0);
    std::array<double, kPropertyColumns> nearZero{}, farFromZero{}, steps{};
    for (int a = 0; a < kPropertyColumns; ++a) {
        nearZero[a] = normal(rng);
        farFromZero[a] = 1000.0 + 0.05 * normal(rng);
        steps[a] = static_cast<double>(static_cast<int>(rng() % 4));
    }
    PropertyTablePart table = dc.properties();
    table.values = {nearZero, farFromZero, steps};
    table.names = {"Near zero", "Far from zero", "Steps"};
    for (int p = 3; p < count; ++p) {
        for (double& v : nearZero) v = normal(rng);
        table.values.push_back(nearZero);
        table.names.push_back("Scale " + std::to_string(p + 1));
    }
    table.count = static_cast<int>(table.values.size());
    dc.PutPropertyTable(table);
}

// One site per set of the project, the sets checked as the Analysis command checks them.
inline void DefineRandomSets(DataCommon& dc, const RandomProject& p)
{
    SitesPart sites = dc.sites();
    sites.count = 0;
    FactorSetsPart sets = dc.factorSets();
    for (std::size_t k = 0; k < kFactorSets; ++k) sets[k].ready = 0;
    dc.PutFactorSets(sets);
    for (std::size_t k = 0; k < p.sets.size(); ++k) {
        const RandomSet& r = p.sets[k];
        sites.list[static_cast<std::size_t>(sites.count)] = {r.siteBegin, r.siteEnd};
        dc.PutSites(sites);
        sets = dc.factorSets();
        FactorSet& t = sets[k];
        t = FactorSet{};
        std::copy(r.functions.begin(), r.functions.end(), t.function.begin());
        t.functionCount = static_cast<int>(r.functions.size());
        t.property.assign(r.properties.begin(), r.properties.end());
        t.propertyCount = static_cast<int>(r.properties.size());
        t.site = sites.count++;
        t.minFrame = r.minFrame;
        t.maxFrame = r.maxFrame;
        t.ready = 1;
        dc.PutSites(sites);
        dc.PutFactorSets(sets);
        dc.IsTrueFactor(static_cast<int>(k));
    }
    SettingsPart settings = dc.settings();
    settings.minFactors = p.minFactors;
    settings.maxFactors = p.maxFactors;
    dc.PutSettings(settings);
}

// The family, the properties and the sets of the project.
inline void MakeRandomProject(DataCommon& dc, std::mt19937& rng, const RandomProject& p)
{
    static const std::string kLetters = "ACDEFGHIKLMNPQRSTVWY";
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    FillRandomProperties(dc, rng, p.properties);

    std::string conserved;
    for (int c = 0; c < p.conservedColumns; ++c) conserved += kLetters[rng() % kLetters.size()];
    FamilyPart family = dc.family();
    family.seqCount = p.sequences;
    family.seq.resize(static_cast<std::size_t>(family.seqCount));
    family.activeCount = p.sequences - p.grayed;
    family.alignLength = p.columns;
    SettingsPart settings = dc.settings();
    settings.gapMode = p.gapMode;
    dc.PutSettings(settings);
    for (int i = 0; i < p.sequences; ++i) {
        std::string text;
        for (int c = 0; c < p.columns; ++c) {
            if (c < p.conservedColumns) text += conserved[static_cast<std::size_t>(c)];
            else if (unit(rng) < p.gapShare) text += '-';
            else text += kLetters[rng() % kLetters.size()];
        }
        double linked = 0;
        for (int c = p.linkBegin; c < std::min(p.linkBegin + 3, p.columns); ++c) {
            const std::size_t a = kLetters.find(text[static_cast<std::size_t>(c)]);
            if (a != std::string::npos) linked += dc.properties().values[0][a] / 3;
        }
        SequenceRecord& s = family.seq[i];
        s.name = "protein " + std::to_string(i + 1);
        s.aligned = text;
        s.activity = p.link * linked + normal(rng);
        s.group = i < family.activeCount ? 1 : 0;
        s.fileOrder = i;
    }
    dc.PutFamily(family);

    DefineRandomSets(dc, p);
}

// Makes the activities a straight line of the first factor of the run, on its proteins, so
// that every fit with that factor is exact; returns the factor (a default one when the
// run cannot start).
inline FactorSlot PlantExactFactor(DataCommon& dc)
{
    std::string text;
    if (dc.InitCalc(text) != 1) return {};
    dc.BuildRegressionRows(1);
    const FactorSlot chosen = dc.factorSlot[0];
    FamilyPart family = dc.family();
    for (int i = 0, row = 0; i < family.activeCount; ++i)
        if (dc.missing[i] == 0) family.seq[i].activity = 1.0 + 3.0 * dc.regX[row++];
    dc.PutFamily(family);
    dc.OutFromCalc();
    return chosen;
}
