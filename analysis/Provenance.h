#pragma once
// The block that opens every report written without the program's windows: which program
// wrote it, when, on which call, and the SHA-256 of each input file, so that a result can
// be traced back to exactly what it was computed from.

#include <ctime>
#include <string>
#include <vector>

class DataCommon;

// Input files of a run as absolute paths; empty when the run had none.
struct ProvenanceInputs {
    std::string familyFile;
    std::string propertyFile;
    std::string structureFile;
};

// "1.0": the version of this build.
std::string KelmorVersion();

// The files the workspace has read, resolved as its readers resolve them (relative names
// against the workspace's input directory).
ProvenanceInputs CurrentInputs(const DataCommon& data);

// The arguments as one line a shell reads back as the same arguments.
std::string QuotedCommandLine(const std::vector<std::string>& arguments);

// The block, ending in an empty line. `call` is the command line or the function call.
std::string ProvenanceBlock(const std::string& call, const ProvenanceInputs& inputs, const std::tm& now);

// The report with the block in front of it.
std::string WithProvenance(const std::string& report, const std::string& call, const ProvenanceInputs& inputs,
                           const std::tm& now);
