#pragma once
// What reading a family may change before it fails, kept so that a failed read costs the
// user nothing: the family, its sites with the factor sets on them, the structure row and its model.

#include <array>
#include <string>

#include "workspace/DataCommon.h"

struct FamilySnapshot {
    explicit FamilySnapshot(const DataCommon& dc)
        : seq(dc.seq), seqCount(dc.seqCount), alignLength(dc.alignLength), activeCount(dc.activeCount),
          siteCount(dc.siteCount), currentSite(dc.currentSite), familyChanged(dc.familyChanged), site(dc.site),
          factorSet(dc.factorSet),
          familyFile(dc.familyFile), structSeq(dc.structSeq), structure(dc.structure())
    {
    }
    void restore(DataCommon& dc) const
    {
        dc.seq = seq;
        dc.seqCount = seqCount;
        dc.alignLength = alignLength;
        dc.activeCount = activeCount;
        dc.siteCount = siteCount;
        dc.currentSite = currentSite;
        dc.site = site;
        dc.factorSet = factorSet;
        dc.familyChanged = familyChanged;
        dc.familyFile = familyFile;
        dc.structSeq = structSeq;
        dc.PutStructure(structure);
    }

    decltype(DataCommon::seq) seq;
    int seqCount, alignLength, activeCount, siteCount, currentSite, familyChanged;
    decltype(DataCommon::site) site;
    decltype(DataCommon::factorSet) factorSet;
    std::string familyFile, structSeq;
    StructurePart structure;
};
