/*
 * Builds the text name of a result from its factors' names, each of which looks up its property in
 * the workspace's table.
 */
#include "analysis/FactorNames.h"

#include "resources/StringTable.h"
#include "workspace/DataCommon.h"

std::string PropertyName(const DataCommon& dc, int property)
{
    if (property < 0 || property >= static_cast<int>(dc.properties().names.size())) return {};
    return dc.properties().names[property];
}

std::string FactorName(const DataCommon& dc, int set, const FactorSlot& slot)
{
    // frameBegin is 0-based, so a frame with frameBegin 4 and frameSize 3 prints as 5-7; the last
    // column needs no + 1.
    return std::to_string(set + 1) + ":" + std::to_string(slot.frameBegin + 1) + "-"
           + std::to_string(slot.frameBegin + slot.frameSize) + ":" + StringText(slot.function) + ":"
           + PropertyName(dc, slot.property);
}

std::string FactorNames(const DataCommon& dc, const ResultRecord& result)
{
    std::string names;
    for (int j = 0; j <= result.lastFactor; ++j) {
        if (j > 0) names += ";";
        names += FactorName(dc, result.set[j], result.slot[j]);
    }
    return names;
}
