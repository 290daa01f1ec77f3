/*
 * Builds the text from the current site's column range, clipped to the alignment, and cuts that
 * same range out of each row.
 */
#include "workspace/SiteText.h"

#include <algorithm>

#include "workspace/DataCommon.h"
#include "workspace/TotalModeScope.h"

std::string SiteResiduesText(DataCommon& dc)
{
    if (dc.sites().current < 0 || dc.sites().current >= dc.sites().count || dc.family().seqCount <= 0) return {};
    const Site& site = dc.sites().list[dc.sites().current];
    const int begin = std::max(site.begin, 0);
    const int end = std::min(site.end, dc.family().alignLength);
    if (begin >= end) return {};
    // A row may be shorter than the site: for columns 3 to 10 and a row of 8 characters it takes
    // substr(3, 5), and a row ending before column 3 gives an empty field.
    auto slice = [begin, end](const std::string& row) {
        if (begin >= static_cast<int>(row.size())) return std::string();
        return row.substr(begin, std::min(end, static_cast<int>(row.size())) - begin);
    };
    const TotalModeScope total(dc);
    std::string text;
    for (int i = 0; i < dc.family().seqCount; ++i) text += dc.family().seq[i].name + '\t' + slice(dc.family().seq[i].aligned) + '\n';
    if (dc.structure().residueCount > 0) text += dc.structure().name + '\t' + slice(dc.family().structSeq) + '\n';
    return text;
}
