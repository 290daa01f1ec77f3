#pragma once
// How the fuzz targets drive each reader, shared with the test that runs every kept input
// through the readers again. A fault no sanitizer can see (data changed on the way) stops
// the process, so that libFuzzer keeps the input and the test fails.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "plugins/common/PluginInterface.h"
#include "support/ScriptedUserInterface.h"
#include "workspace/DataCommon.h"

namespace fuzzing {

inline void Check(bool holds)
{
    if (!holds) __builtin_trap();
}

// The drivers write their files into the current directory: a fuzz target enters a scratch
// directory of its own first, a test its temporary directory.
inline std::string ScratchPath(const std::string& name)
{
    return (std::filesystem::current_path() / name).string();
}

// A directory of this process's own, the current one while a fuzz target runs: a workspace
// also writes its settings file there when it ends.
inline std::filesystem::path ScratchDirectory()
{
    return std::filesystem::temp_directory_path() / ("kelmor-fuzz-" + std::to_string(::getpid()));
}

inline void EnterScratchDirectory()
{
    std::filesystem::create_directories(ScratchDirectory());
    std::filesystem::current_path(ScratchDirectory());
}

inline void LeaveScratchDirectory()
{
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::error_code ignored;
    std::filesystem::remove_all(ScratchDirectory(), ignored);
}

// A workspace that starts empty: the settings file an earlier one left behind is not read.
struct Workspace {
    static ScriptedUserInterface& Forget(ScriptedUserInterface& ui)
    {
        std::error_code ignored;
        std::filesystem::remove("kelmor.cfg", ignored);
        return ui;
    }
    ScriptedUserInterface ui;
    DataCommon dc{Forget(ui)};
};

inline std::string WriteScratch(const std::string& name, const std::string& bytes)
{
    const std::string path = ScratchPath(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

// Whatever the native reader reads must write and read back the same.
inline void DriveFamily(const std::string& path)
{
    Workspace w;
    DataCommon& dc = w.dc;
    dc.SetFamilyFile(path);
    if (!dc.IsValidFile(0) || !dc.FamInMem()) return;
    std::vector<std::pair<std::string, std::string>> read;
    for (int i = 0; i < dc.family().seqCount; ++i) {
        Check(static_cast<int>(dc.family().seq[i].aligned.size()) == dc.family().alignLength);
        read.emplace_back(dc.family().seq[i].name, dc.family().seq[i].aligned);
    }
    FamilyPart family = dc.family();
    family.activeCount = family.seqCount;
    dc.PutFamily(family);
    const std::string copy = ScratchPath("again.nsa");
    if (!dc.SaveSequencesAs(copy)) return;

    Workspace second;
    DataCommon& again = second.dc;
    again.SetFamilyFile(copy);
    Check(again.IsValidFile(0) && again.FamInMem() && again.family().seqCount == dc.family().seqCount);
    for (int i = 0; i < again.family().seqCount; ++i)
        Check(std::find(read.begin(), read.end(), std::pair{again.family().seq[i].name, again.family().seq[i].aligned}) != read.end());
}

// Every property value kept is finite.
inline void DriveProperty(const std::string& path)
{
    Workspace w;
    DataCommon& dc = w.dc;
    dc.SetPropertyFile(path);
    dc.PropertyInMemory();
    Check(dc.properties().count == static_cast<int>(dc.properties().values.size()));
    for (const auto& row : dc.properties().values)
        for (double v : row) Check(std::isfinite(v));
}

// Settings stay within what the workspace holds, and write back.
inline void DriveSettings(const std::string& path)
{
    Workspace w;
    DataCommon& dc = w.dc;
    dc.ReadIni(path);
    Check(dc.settings().minFactors >= 1 && dc.settings().minFactors <= dc.settings().maxFactors && dc.settings().maxFactors <= kMaxFactors);
    for (const FactorSet& set : dc.factorSets()) Check(set.minFrame >= 1 && set.minFrame <= set.maxFrame);
    FamilyPart family = dc.family();
    family.alignLength = 20;
    dc.PutFamily(family);
    dc.FitSitesToAlignment();
    for (int i = 0; i < dc.sites().count; ++i)
        Check(dc.sites().list[i].begin >= 0 && dc.sites().list[i].begin < 20 && dc.sites().list[i].end >= 0 && dc.sites().list[i].end <= 20);
    dc.WriteIni(ScratchPath("written.cfg"));
}

// Every coordinate kept is finite, in either atom mode.
inline void DriveStructure(const std::string& path, bool allAtoms)
{
    Workspace w;
    DataCommon& dc = w.dc;
    dc.SetStructureFile(path);
    dc.SetReadResidues(allAtoms ? 1 : 0);
    dc.SetSubunitChoice(kEverySubunit);
    if (!dc.StructInMemory(0)) return;
    const int n = std::min<int>(dc.structure().residueCount, static_cast<int>(dc.structure().caX.size()));
    for (int i = 0; i < n; ++i) Check(std::isfinite(dc.structure().caX[i]) && std::isfinite(dc.structure().caY[i]) && std::isfinite(dc.structure().caZ[i]));
}

struct ModuleExports {
    plugin::IsValidFileFn isValidFile;
    plugin::InitGetSeqFn init;
    plugin::GetSeqNumSeqsFn count;
    plugin::GetSeqNameByNumFn name;
    plugin::GetSeqByNumFn sequence;
    plugin::GetSeqMaxLengthFn maxLength;
    plugin::GetActFn activity;
    plugin::FinishGetSeqFn finish;
};

// The input as the module's file(s): an Internal 1 family ("seq") takes three files, cut
// from the input at its first two NUL bytes into .seq, .ali and .act.
inline std::string WriteModuleInput(const std::string& extension, const std::string& bytes)
{
    if (extension != "seq") return WriteScratch("family." + extension, bytes);
    std::string parts[3];
    int part = 0;
    for (char c : bytes) {
        if (c == '\0' && part < 2) ++part;
        else parts[part] += c;
    }
    WriteScratch("family.ali", parts[1]);
    WriteScratch("family.act", parts[2]);
    return WriteScratch("family.seq", parts[0]);
}

// The module is driven the way the program drives it; every activity it gives is finite.
inline void DriveImportModule(const std::string& path, const ModuleExports& module)
{
    if (module.isValidFile(path.c_str(), nullptr) != 1) return;
    if (module.init(path.c_str(), nullptr, plugin::kChooseAll) > 0) {
        const int length = module.maxLength();
        const int count = module.count();
        std::vector<char> buffer(static_cast<std::size_t>(std::max(length, 0)) + 1);
        for (int n = 1; n <= count; ++n) {
            module.name(static_cast<int16_t>(n));
            module.sequence(static_cast<int16_t>(n), buffer.data());
            Check(std::isfinite(module.activity(static_cast<int16_t>(n))));
        }
    }
    module.finish();
}

} // namespace fuzzing
