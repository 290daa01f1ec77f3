#pragma once
// Factor values and residue fragments need residue letters: while the family shows the
// dots of the differ display, this scope restores the letters and brings the dots back.

#include "workspace/DataCommon.h"

class FullDisplayScope {
public:
    explicit FullDisplayScope(DataCommon& workspace)
        : dc(workspace), showsDots(workspace.settings().differMode == 1 && workspace.displaySwitched == 0)
    {
        if (showsDots) dc.SequMode(0);
    }
    ~FullDisplayScope()
    {
        if (showsDots) dc.SequMode(1);
    }
    FullDisplayScope(const FullDisplayScope&) = delete;
    FullDisplayScope& operator=(const FullDisplayScope&) = delete;

private:
    DataCommon& dc;
    bool showsDots;
};
