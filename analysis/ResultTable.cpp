#include "analysis/ResultTable.h"

#include "analysis/Distributions.h"
#include "analysis/Regression.h"

void RateFit(int k, int nu2, double fisher, ResultRecord& record)
{
    record.fisher = fisher;
    record.confidence = 0;
    FisherConfidence(k, nu2, fisher, record.confidence);
    record.logP = LogFisherPValue(k, nu2, fisher);
}

bool RanksAbove(const ResultRecord& a, const ResultRecord& b)
{
    if (a.confidence != b.confidence) return a.confidence > b.confidence;
    return a.logP < b.logP;
}

int KeepResult(std::vector<ResultRecord>& table, int& count, const ResultRecord& record)
{
    const int capacity = static_cast<int>(table.size());
    int pos = count;
    for (int i = count - 1; i >= 0 && RanksAbove(record, table[i]); --i) pos = i;
    if (count < capacity - 1) ++count;
    else if (pos == count) return -1;
    for (int i = count - 1; i > pos; --i) table[i] = table[i - 1];
    table[pos] = record;
    return pos;
}
