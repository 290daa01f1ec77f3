#include "analysis/ResultTable.h"

int KeepResult(std::vector<ResultRecord>& table, int& count, const ResultRecord& record)
{
    const int capacity = static_cast<int>(table.size());
    int pos = count;
    for (int i = count - 1; i >= 0 && table[i].confidence < record.confidence; --i) pos = i;
    if (count < capacity - 1) ++count;
    else if (pos == count) return -1;
    for (int i = count - 1; i > pos; --i) table[i] = table[i - 1];
    table[pos] = record;
    return pos;
}
