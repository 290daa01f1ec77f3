#pragma once
// What reading a family may change before it fails, kept so that a failed read costs the
// user nothing: the family, its sites with the factor sets on them, the structure row and its model.

#include <array>
#include <string>

#include "workspace/DataCommon.h"

struct FamilySnapshot {
    explicit FamilySnapshot(const DataCommon& dc)
        : seq(dc.seq), seqCount(dc.seqCount), alignLength(dc.alignLength), activeCount(dc.activeCount),
          familyChanged(dc.familyChanged), sites(dc.sites()), factorSets(dc.factorSets()),
          familyFile(dc.familyFile), structSeq(dc.structSeq), structure(dc.structure())
    {
    }
    void restore(DataCommon& dc) const
    {
        dc.seq = seq;
        dc.seqCount = seqCount;
        dc.alignLength = alignLength;
        dc.activeCount = activeCount;
        dc.PutSites(sites);
        dc.PutFactorSets(factorSets);
        dc.familyChanged = familyChanged;
        dc.familyFile = familyFile;
        dc.structSeq = structSeq;
        dc.PutStructure(structure);
    }

    decltype(DataCommon::seq) seq;
    int seqCount, alignLength, activeCount, familyChanged;
    SitesPart sites;
    FactorSetsPart factorSets;
    std::string familyFile, structSeq;
    StructurePart structure;
};
