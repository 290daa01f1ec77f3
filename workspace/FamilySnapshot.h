#pragma once
// What reading a family may change before it fails, kept so that a failed read costs the
// user nothing: the family, its sites with the factor sets on them, and the structure row.

#include <array>
#include <string>

#include "workspace/DataCommon.h"

struct FamilySnapshot {
    explicit FamilySnapshot(const DataCommon& dc)
        : seq(dc.seq), seqCount(dc.seqCount), alignLength(dc.alignLength), activeCount(dc.activeCount),
          siteCount(dc.siteCount), currentSite(dc.currentSite), familyChanged(dc.familyChanged), site(dc.site),
          factorSet(dc.factorSet),
          familyFile(dc.familyFile), structureFile(dc.structureFile), structSeq(dc.structSeq),
          residueCount(dc.residueCount), branchFlags(dc.branchFlags)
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
        dc.structureFile = structureFile;
        dc.structSeq = structSeq;
        dc.residueCount = residueCount;
        dc.branchFlags = branchFlags;
    }

    decltype(DataCommon::seq) seq;
    int seqCount, alignLength, activeCount, siteCount, currentSite, familyChanged;
    decltype(DataCommon::site) site;
    decltype(DataCommon::factorSet) factorSet;
    std::string familyFile, structureFile, structSeq;
    int residueCount;
    std::array<int, 8> branchFlags;
};
