#include "workspace/SiteText.h"

#include <algorithm>

#include "workspace/DataCommon.h"
#include "workspace/TotalModeScope.h"

std::string SiteResiduesText(DataCommon& dc)
{
    if (dc.currentSite < 0 || dc.currentSite >= dc.siteCount || dc.seqCount <= 0) return {};
    const Site& site = dc.site[dc.currentSite];
    const int begin = std::max(site.begin, 0);
    const int end = std::min(site.end, dc.alignLength);
    if (begin >= end) return {};
    auto slice = [begin, end](const std::string& row) {
        if (begin >= static_cast<int>(row.size())) return std::string();
        return row.substr(begin, std::min(end, static_cast<int>(row.size())) - begin);
    };
    const TotalModeScope total(dc);
    std::string text;
    for (int i = 0; i < dc.seqCount; ++i) text += dc.seq[i].name + '\t' + slice(dc.seq[i].aligned) + '\n';
    if (dc.structure().residueCount > 0) text += dc.structure().name + '\t' + slice(dc.structSeq) + '\n';
    return text;
}
