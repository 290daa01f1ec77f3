#pragma once
// The outcome of an analysis run as one JSON document, for scripts: the counts, whether the
// run went through every combination, the provenance (program, version, date, call, changed
// settings, each input file with its SHA-256) and the kept results. A result carries every
// column of the CSV table under the column's name, so a statistic added to the table shows
// here too; factors are a list of names.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/Provenance.h"

class DataCommon;

struct RunJsonFacts {
    std::string program;
    std::string call;
    std::vector<std::string> settings; // "SECTION.Key=value" changed for this run
    ProvenanceInputs inputs;
    std::uint64_t combinations = 0; // calculated
    double total = 0;               // in the whole search
    bool complete = false;
    int permutations = 0;
    std::uint64_t seed = 0;
    std::tm now{};
};

// The document, ending in a line end.
std::string RunJson(DataCommon& data, const RunJsonFacts& facts);

// text as a JSON string, quotes included.
std::string JsonString(const std::string& text);
