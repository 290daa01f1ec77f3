#pragma once
// What the Analysis command checks before it starts a run.

class DataCommon;

// 0 when a run can start; otherwise the string id of the reason it cannot: no family, no
// property table, all active activities equal, or fewer usable factor sets than the minimal
// number of factors. The factor sets are validated on the way, and unusable ones removed.
int AnalysisRefusal(DataCommon& common);
