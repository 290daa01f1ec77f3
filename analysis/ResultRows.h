#pragma once
// Which proteins stand behind the rows of the result that Prepare1Res set up.

#include <vector>

class DataCommon;

// The family index of each regression row: the active proteins with a value for every
// factor of the result, in family order, as the rows were built.
std::vector<int> RegressionRowSequences(const DataCommon& common);

// The grayed proteins with a value for every factor of the result, in family order.
std::vector<int> PredictableGrayedSequences(const DataCommon& common);

// The activity the result's equation gives protein i from its factor values.
double CalculatedActivity(const DataCommon& common, int sequence);
