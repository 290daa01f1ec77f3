#pragma once
// What reading a family may change before it fails, kept so that a failed read costs the
// user nothing: the family, its sites with the factor sets on them, the structure row and its model.

#include "workspace/DataCommon.h"

struct FamilySnapshot {
    explicit FamilySnapshot(const DataCommon& dc)
        : family(dc.family()), sites(dc.sites()), factorSets(dc.factorSets()), structure(dc.structure())
    {
    }
    void restore(DataCommon& dc) const
    {
        dc.PutFamily(family);
        dc.PutSites(sites);
        dc.PutFactorSets(factorSets);
        dc.PutStructure(structure);
    }

    FamilyPart family;
    SitesPart sites;
    FactorSetsPart factorSets;
    StructurePart structure;
};
