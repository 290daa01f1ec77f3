#pragma once
// The sample project of resources/samples copied into a temporary directory and loaded.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "workspace/DataCommon.h"

inline std::filesystem::path SampleDirectory()
{
    return std::filesystem::path(std::getenv("KELMOR_TEST_DATA")) / ".." / ".." / "resources" / "samples";
}

// Copies the sample family, property table and project into `directory` and loads them.
inline void LoadSampleProject(DataCommon& common, const std::filesystem::path& directory)
{
    for (const char* name : {"peptides.nsa", "aaindex.ppt", "sample.cfg"})
        std::filesystem::copy_file(SampleDirectory() / name, directory / name,
                                   std::filesystem::copy_options::overwrite_existing);
    const std::string ownSettings = common.configPath;
    common.configPath = (directory / "sample.cfg").string();
    common.OpenProjectData();
    common.configPath = ownSettings;
    common.dataDir = directory.string();
}
