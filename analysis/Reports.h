#pragma once
// The two text reports: the table of results with the inputs of the run, and the full
// description of one result. Both are appended to a report file, so one file collects
// the reports of a whole study. All sections and columns are on unless switched off.

#include <ctime>
#include <string>

struct ReportHeader {
    bool date = true;
    bool time = true;
    bool familyName = true; // the name of the report file, without directory and extension
    std::string userText;
};

struct TableReportOptions {
    ReportHeader header;
    bool listOfSequences = true;
    bool setsOfFactors = true;
    bool gapMode = true;
    // Columns of the table.
    bool number = true;
    bool fisher = true;
    bool probability = true;
    bool site = true;
    bool function = true;
    bool property = true;
    // Exact and Bonferroni p-values, adjusted R², Q² and Cook's distance of each result.
    bool statistics = true;
    // The table ends at the first result less confident than this.
    double minimalProbability = 0.5;
};

struct OneResultReportOptions {
    ReportHeader header;
    // Columns of the sequence list.
    bool number = true;
    bool name = true;
    bool measured = true;
    bool calculated = true;
    bool fragment = true;
    bool factorValue = true;
    // Sections.
    bool fisher = true;
    bool probability = true;
    bool correlation = true;
    bool gapMode = true;
    bool factors = true;
    bool variance = true;
    bool equation = true;
    bool coefficients = true;
    bool projections = true;
    // Exact, Bonferroni and family-wise p-values, adjusted R², Q² and Cook's distance.
    bool statistics = true;
};

// The current local time, for the report headers.
std::tm LocalTimeNow();
