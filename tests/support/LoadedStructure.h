#pragma once
// A structure file read into a workspace of its own, with every atom, as the program reads
// it when the user opens it.

#include <string>

#include "support/ScriptedUserInterface.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

inline std::string StructureTestData(const std::string& name)
{
    return TestDataDirectory() + "/struct3d/" + name;
}

struct LoadedStructure {
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    int ok = 0;

    explicit LoadedStructure(const std::string& path)
    {
        dc.SetStructureFile(path);
        dc.SetReadResidues(1);
        ok = dc.StructInMemory(1);
    }
    std::string message() const { return ui.messages.empty() ? std::string() : ui.messages.back().text; }
    double caX(int r) const { return dc.structure().caX[r] / dc.structure().viewScale; }
};
