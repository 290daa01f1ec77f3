#pragma once
// A workspace in a fresh temporary current directory (so no "kelmor.cfg" is read) with a
// small family filled in directly.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/JoinedText.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

class FamilyFixture : public ::testing::Test {
protected:
    FamilyFixture() : dc(std::make_unique<DataCommon>(ui)) {}
    ~FamilyFixture() override
    {
        dc->SetFamilyChanged(0); // nothing to save on the way out
    }

    // Rows of one length, all active; protein i is named "P<i>", read i-th, activity i.
    void SetFamily(const std::vector<std::string>& rows)
    {
        FamilyPart family = dc->family();
        family.seqCount = static_cast<int>(rows.size());
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        family.activeCount = family.seqCount;
        family.alignLength = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SequenceRecord& r = family.seq[i];
            r.name = Joined("P", std::to_string(i));
            r.aligned = rows[i];
            r.activity = static_cast<double>(i);
            r.group = 1;
            r.fileOrder = static_cast<int>(i);
        }
        dc->PutFamily(family);
    }
    void SetStructureRow(const std::string& row)
    {
        FamilyPart family = dc->family();
        family.structSeq = row;
        dc->PutFamily(family);
        StructurePart model;
        model.residueCount = static_cast<int>(std::count_if(row.begin(), row.end(), [](char c) { return c != '-'; }));
        dc->PutStructure(model);
    }
    // One site, current.
    void SetSite(int begin, int end)
    {
        SitesPart sites = dc->sites();
        sites.list[0] = {begin, end};
        sites.count = 1;
        sites.current = 0;
        dc->PutSites(sites);
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < dc->family().seqCount; ++i) out.push_back(dc->family().seq[i].aligned);
        return out;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < dc->family().seqCount; ++i) out.push_back(dc->family().seq[i].name);
        return out;
    }

    TempDir dir; // made current before the workspace reads its settings
    ScriptedUserInterface ui;
    std::unique_ptr<DataCommon> dc;
};
