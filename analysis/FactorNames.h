#pragma once
// Names of factors for tables that other programs read: "set:begin-end:function:property"
// with the 1-based factor set, the 1-based first and last alignment column of the frame,
// and the function and property names as the reports write them. The factors of one result
// are joined by ";".

#include <string>

#include "analysis/ResultTable.h"

class DataCommon;

// The property's name in the loaded property table; empty when there is no such property.
std::string PropertyName(const DataCommon& dc, int property);

// One factor: `set` is the 0-based factor set the slot was taken from.
std::string FactorName(const DataCommon& dc, int set, const FactorSlot& slot);

// Every factor of a kept result, in slot order, joined by ";".
std::string FactorNames(const DataCommon& dc, const ResultRecord& result);
