#pragma once
// Editing and sorting must never see the '.' marks of the differ display: this scope
// restores the real residues for its lifetime and brings the marks back afterwards.

#include "workspace/DataCommon.h"

class TotalModeScope {
public:
    explicit TotalModeScope(DataCommon& workspace)
        : dc(workspace), wasDiffer(workspace.settings().differMode == 1)
    {
        if (wasDiffer) dc.SequMode(0);
    }
    ~TotalModeScope()
    {
        if (wasDiffer) dc.SequMode(1);
    }
    TotalModeScope(const TotalModeScope&) = delete;
    TotalModeScope& operator=(const TotalModeScope&) = delete;

private:
    DataCommon& dc;
    bool wasDiffer;
};
